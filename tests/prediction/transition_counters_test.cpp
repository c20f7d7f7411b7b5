/*
 * Tests the counters that record how often a digit in one drawing is followed by another digit one
 * to three drawings later. The arrays are indexed by lag, source column, source digit, following
 * column and following digit, with slot 10 of the last index holding the total of the condition;
 * the rates are percentages of that total. Most tests run countTransitions on a history with a
 * target drawing, which may use only the drawings before the target. The last one feeds records
 * directly and compares adding one drawing at a time with a full count.
 */
#include "prediction/transition_counters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "accumulation_fixture.h"

namespace tevora {
namespace {

using test::AccumulationFixture;

// The block of counter columns that belongs to one game. In both games the ones digit sits in the
// first column of the block, although it is the last digit of the record.
struct GameCase {
    const char* name;
    Game game;
    int first;  // counter columns first..last
    int last;
    int onesColumn;
};

constexpr GameCase kGames[] = {
    {"N3", Game::N3, 5, 7, 5},
    {"N4", Game::N4, 1, 4, 1},
};

bool inBlock(const GameCase& g, int column) {
    return column >= g.first && column <= g.last;
}

// Pairs counted for a lag: the condition totals over every source digit of one column.
int pairsCounted(const AppState& state, int lag, int column) {
    // Using the same column on both sides counts each pair once, because a drawing has one digit
    // per column. With n usable drawings the result is n minus lag.
    int pairs = 0;
    for (int a = 0; a <= 9; ++a) {
        pairs += state.digitTransCount[lag][column][a][column][10];
    }
    return pairs;
}

TEST(TransitionCounters, CountsOnlyPairsBeforeTheTarget) {
    // Target 101: the last lag-3 pair is (97, 100); drawing 98 pairs only with the target.
    std::vector<std::string> drawings = test::zeroDrawings(110);
    // Index i holds drawing i + 1. The non-zero ones digits mark single drawings, so a pair can be
    // recognised by its digits: 1 then 2 can only be drawings 1 and 4.
    drawings[0] = "001 0001";
    drawings[3] = "002 0002";
    drawings[96] = "003 0003";
    drawings[97] = "006 0006";
    drawings[99] = "004 0004";
    drawings[100] = "005 0005";
    for (const GameCase& g : kGames) {
        AccumulationFixture f;
        f.history(drawings);
        ASSERT_FALSE(countTransitions(*f.state, g.game, 101)) << g.name;
        const auto& count = f.state->digitTransCount;
        const int ones = g.onesColumn;
        EXPECT_EQ(count[3][ones][1][ones][2], 1) << g.name << ": pair (1, 4)";
        EXPECT_EQ(count[3][ones][1][ones][10], 1) << g.name;
        EXPECT_EQ(count[3][ones][3][ones][4], 1) << g.name << ": pair (97, 100)";
        EXPECT_EQ(count[3][ones][6][ones][10], 0) << g.name << ": pair (98, 101)";
        // Target 101 leaves 100 drawings, hence 100 - 1 = 99 pairs for lag 1, then 98 and 97.
        EXPECT_EQ(pairsCounted(*f.state, 1, ones), 99) << g.name;
        EXPECT_EQ(pairsCounted(*f.state, 2, ones), 98) << g.name;
        EXPECT_EQ(pairsCounted(*f.state, 3, ones), 97) << g.name;
        // A digit never seen as a condition keeps its place with no cases and zero rates.
        EXPECT_EQ(count[1][ones][7][ones][10], 0) << g.name;
        for (int t = 0; t <= 9; ++t) {
            EXPECT_EQ(f.state->digitTransRate[1][ones][7][ones][t], 0.0f) << g.name;
        }
        EXPECT_EQ(f.state->drawHistory.slot(100)->n4Digit[3], 4) << g.name;
        // The history holds 110 drawings, but the target's slot must still be an empty record:
        // reading stops at drawing 100.
        EXPECT_EQ(*f.state->drawHistory.slot(101), DrawRecord{}) << g.name << ": target read";
    }
}

TEST(TransitionCounters, RatesOfEveryConditionSumTo100) {
    for (const GameCase& g : kGames) {
        AccumulationFixture f;
        f.history(test::sampleDrawings(300));
        ASSERT_FALSE(countTransitions(*f.state, g.game, 301)) << g.name;
        int conditionsWithCases = 0;
        for (int lag = 1; lag <= 3; ++lag) {
            for (int s = g.first; s <= g.last; ++s) {
                for (int a = 0; a <= 9; ++a) {
                    for (int v = g.first; v <= g.last; ++v) {
                        const auto& slots = f.state->digitTransCount[lag][s][a][v];
                        const auto& rates = f.state->digitTransRate[lag][s][a][v];
                        double sum = 0;
                        for (int t = 0; t <= 9; ++t) {
                            sum += rates[t];
                        }
                        // A condition without cases must have all rates zero, since there is no
                        // total to divide by.
                        if (slots[10] == 0) {
                            EXPECT_EQ(sum, 0.0) << g.name;
                            continue;
                        }
                        ++conditionsWithCases;
                        EXPECT_NEAR(sum, 100.0, 1e-4)
                            << g.name << " lag " << lag << " s " << s << " a " << a << " v " << v;
                        // One rounding to single precision of the double quotient.
                        EXPECT_EQ(rates[3], static_cast<float>(slots[3] / double(slots[10]) * 100))
                            << g.name;
                    }
                }
            }
        }
        // Without this the test would also pass if every condition had been skipped as empty.
        EXPECT_GT(conditionsWithCases, 0) << g.name;
    }
}

TEST(TransitionCounters, EachGameRebuildsOnlyItsOwnBlockAndRepeats) {
    for (const GameCase& g : kGames) {
        AccumulationFixture fresh;
        fresh.history(test::sampleDrawings(120));
        ASSERT_FALSE(countTransitions(*fresh.state, g.game, 121));

        AccumulationFixture f;
        f.history(test::sampleDrawings(120));
        // Fills every counter and rate with a marker that a count would hardly leave behind, so
        // both stale values inside the block and writes outside it become visible.
        for (auto& a : f.state->digitTransCount)
            for (auto& b : a)
                for (auto& c : b)
                    for (auto& d : c)
                        d.fill(7);
        for (auto& a : f.state->digitTransRate)
            for (auto& b : a)
                for (auto& c : b)
                    for (auto& d : c)
                        d.fill(7.5f);
        ASSERT_FALSE(countTransitions(*f.state, g.game, 121));
        const DigitTransCount firstCount = f.state->digitTransCount;
        const DigitTransRate firstRate = f.state->digitTransRate;

        for (int lag = 0; lag <= 3; ++lag) {
            for (int s = 0; s <= 7; ++s) {
                for (int a = 0; a <= 9; ++a) {
                    for (int v = 0; v <= 7; ++v) {
                        // Both columns must belong to the game. For N3 the entry from column 5 to
                        // column 4 is foreign and keeps its marker, as does everything under lag
                        // 0.
                        const bool own = lag >= 1 && inBlock(g, s) && inBlock(g, v);
                        const auto& count = f.state->digitTransCount[lag][s][a][v];
                        const auto& rate = f.state->digitTransRate[lag][s][a][v];
                        if (own) {
                            EXPECT_EQ(count, fresh.state->digitTransCount[lag][s][a][v]) << g.name;
                            EXPECT_EQ(rate, fresh.state->digitTransRate[lag][s][a][v]) << g.name;
                        } else {
                            for (int16_t c : count)
                                EXPECT_EQ(c, 7) << g.name;
                            for (float r : rate)
                                EXPECT_EQ(r, 7.5f) << g.name;
                        }
                    }
                }
            }
        }

        // A second run must clear its block before counting; otherwise each count would double.
        ASSERT_FALSE(countTransitions(*f.state, g.game, 121));
        EXPECT_EQ(f.state->digitTransCount, firstCount) << g.name;
        EXPECT_EQ(f.state->digitTransRate, firstRate) << g.name;
    }
}

TEST(TransitionCounters, APairWithADigitOutsideZeroToNineIsNotCounted) {
    std::vector<DrawRecord> records = test::historyFrom(test::zeroDrawings(10));
    // The damaged digit is the first of the four, not the ones digit that is counted below. The
    // whole pair is dropped as soon as one digit of the game is out of range.
    records[4].n4Digit[0] = 12;  // drawing 5
    // Each game has one damaged drawing of its own; damage in the other game's digits must not
    // cost it any pairs.
    records[6].n3Digit[2] = -1;  // drawing 7
    for (const GameCase& g : kGames) {
        AccumulationFixture f;
        f.history(records);
        ASSERT_FALSE(countTransitions(*f.state, g.game, 11)) << g.name;
        // Nine lag-1 pairs, two of which touch the bad drawing.
        EXPECT_EQ(pairsCounted(*f.state, 1, g.onesColumn), 7) << g.name;
        // Ten drawings give seven lag-3 pairs. Drawing 5 spoils (2, 5) and (5, 8), drawing 7
        // spoils (4, 7) and (7, 10), so five remain either way.
        EXPECT_EQ(pairsCounted(*f.state, 3, g.onesColumn), 5) << g.name;
    }
}

TEST(TransitionCounters, FewerThanTwoDrawingsCountNothing) {
    for (const GameCase& g : kGames) {
        // Targets 0 and 1 have no drawing before them and target 2 has just one, so no pair
        // exists.
        for (int target : {0, 1, 2}) {
            AccumulationFixture f;
            f.history(test::sampleDrawings(5));
            // Values left from an earlier count must be cleared even when there is nothing to
            // count.
            f.state->digitTransCount[1][g.first][0][g.first][0] = 3;
            f.state->digitTransRate[1][g.first][0][g.first][0] = 3.0f;
            ASSERT_FALSE(countTransitions(*f.state, g.game, target)) << g.name << target;
            for (int lag = 1; lag <= 3; ++lag) {
                EXPECT_EQ(pairsCounted(*f.state, lag, g.first), 0) << g.name << target;
            }
            EXPECT_EQ(f.state->digitTransCount[1][g.first][0][g.first][0], 0);
            EXPECT_EQ(f.state->digitTransRate[1][g.first][0][g.first][0], 0.0f);
        }
    }
}

TEST(TransitionCounters, GrowingByOneDrawingEqualsCountingAfresh) {
    std::vector<DrawRecord> records = test::historyFrom(test::sampleDrawings(40));
    records[9].n3Digit[1] = 12;  // a damaged drawing drops out of its pairs
    records[20].n4Digit[3] = -1;
    for (const GameCase& g : kGames) {
        auto grown = std::make_unique<AppState>();
        auto afresh = std::make_unique<AppState>();
        const std::span<const DrawRecord> all(records);
        // The growing state starts from a full count over one drawing, which has no pairs yet.
        countTransitionsIn(*grown, g.game, all.first(1));
        for (std::size_t n = 2; n <= records.size(); ++n) {
            // Only pairs ending in drawing n are new, at most one per lag: n = 2 brings (1, 2),
            // while n = 4 brings (3, 4), (2, 4) and (1, 4). The rates must follow the new totals
            // as well, so both arrays are compared at every step.
            addLatestTransitions(*grown, g.game, all.first(n));
            countTransitionsIn(*afresh, g.game, all.first(n));
            ASSERT_EQ(grown->digitTransCount, afresh->digitTransCount) << g.name << " n " << n;
            ASSERT_EQ(grown->digitTransRate, afresh->digitTransRate) << g.name << " n " << n;
        }
    }
}

}  // namespace
}  // namespace tevora
