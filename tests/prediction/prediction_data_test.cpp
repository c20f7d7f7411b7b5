/*
 * Checks generatePredictionData, which reads the three drawings before a target and averages, for
 * each place and lag, the transition rates that belong to the digits of the base drawing. The
 * rates sit in digitTransRate, filled by countTransitions or by hand; the results go to the
 * state's rate arrays, indexed by the digit 0 to 9. An N3 average covers three base digits and an
 * N4 one four. For a target below 4 the call returns a notice instead.
 */
#include "prediction/prediction_data.h"

#include <gtest/gtest.h>

#include "accumulation_fixture.h"
#include "prediction/transition_counters.h"

namespace tevora {
namespace {

using test::AccumulationFixture;

float arraySum(const DigitRates& rates) {
    float sum = 0;
    for (float r : rates) {
        sum += r;
    }
    return sum;
}

TEST(PredictionData, SumsLeftToRightInSinglePrecisionThenDividesOnce) {
    // Drawing 3 shows 3, 8, 1: lag 1 of target 4 takes the hundreds rates that follow each.
    AccumulationFixture f;
    f.history({"000 0000", "000 0000", "381 0000"});
    const float third = static_cast<float>(100.0 / 3);         // 33.333332
    const float fiveSevenths = static_cast<float>(500.0 / 7);  // 71.428574
    // The indices are lag, base column, base digit, target column and target digit. Drawing 3
    // shows 3, 8 and 1 in columns 7, 6 and 5, so these three rates are the ones summed for digit
    // 0: (33.333332 + 33.333332 + 71.428574) / 3.
    f.state->digitTransRate[1][7][3][7][0] = third;
    f.state->digitTransRate[1][6][8][7][0] = third;
    f.state->digitTransRate[1][5][1][7][0] = fiveSevenths;
    ASSERT_FALSE(generatePredictionData(*f.state, Game::N3, 4));
    // A double sum would give 46.031746, a sum from the right 46.031742.
    EXPECT_EQ(f.state->lag1Rate100[0], 46.0317497253418f);
    EXPECT_EQ(f.state->lag1Rate100[1], 0.0f);
    // The drawing must also have been read from the file into its slot of the state.
    EXPECT_EQ(*f.state->drawHistory.slot(3),
              test::historyFrom({"000 0000", "000 0000", "381 0000"})[2]);
}

TEST(PredictionData, EachLagTakesTheDrawingThatManyBeforeTheTarget) {
    AccumulationFixture f;
    f.history({"000 1000", "000 2000", "000 3000"});
    // Each lag gets its rate at another target digit, so a mixed-up drawing or array would show.
    // The other three base digits have no rate, hence 40 / 4 = 10.
    for (int lag = 1; lag <= 3; ++lag) {
        // Thousands digit of the base drawing 4 - lag is 4 - lag.
        f.state->digitTransRate[lag][4][4 - lag][4][lag] = 40.0f;
    }
    ASSERT_FALSE(generatePredictionData(*f.state, Game::N4, 4));
    EXPECT_EQ(f.state->lag1Rate1000[1], 10.0f);
    EXPECT_EQ(f.state->lag2Rate1000[2], 10.0f);
    EXPECT_EQ(f.state->lag3Rate1000[3], 10.0f);
    EXPECT_EQ(arraySum(f.state->lag1Rate1000), 10.0f);
}

// In an N4 sum each base digit with cases adds 100 / 4 = 25, so one digit without cases leaves 75.
// A digit such as 12 adds nothing either and must not be used as an index.
TEST(PredictionData, ArraysSumTo100LessAShareForEachBaseDigitWithoutCases) {
    struct Case {
        const char* name;
        Game game;
        int16_t lastThousands;  // N4 thousands of the drawing before the target
        float lag1Sum;
    };
    // The thousands column shows 9 only in drawing 200, so lag 1 has no case for it.
    const Case cases[] = {
        {"N3 all seen", Game::N3, 5, 100.0f},
        {"N4 all seen", Game::N4, 5, 100.0f},
        {"N4 digit never a condition", Game::N4, 9, 75.0f},
        {"N4 digit outside 0..9", Game::N4, 12, 75.0f},
    };
    for (const Case& c : cases) {
        std::vector<DrawRecord> records = test::historyFrom(test::sampleDrawings(200));
        // The 9s are turned into 8s before the last drawing gets its value; in the other order a 9
        // set there would become an 8 as well.
        for (DrawRecord& r : records) {
            if (r.n4Digit[0] == 9) {
                r.n4Digit[0] = 8;
            }
        }
        records.back().n4Digit[0] = c.lastThousands;
        AccumulationFixture f;
        f.history(records);
        // Counting must come first, because it fills the rates that the next call averages.
        ASSERT_FALSE(countTransitions(*f.state, c.game, 201)) << c.name;
        ASSERT_FALSE(generatePredictionData(*f.state, c.game, 201)) << c.name;
        const Place first = c.game == Game::N4 ? Place::Thousands : Place::Hundreds;
        for (Place place : {first, Place::Hundreds, Place::Tens, Place::Ones}) {
            // The tables below follow the numbers of Place, from thousands to ones. Lag 3 starts
            // from drawing 198 and not from the changed drawing 200, so its sums stay at 100.
            const AppState& s = *f.state;
            const DigitRates* lag1[] = {&s.lag1Rate1000, &s.lag1Rate100, &s.lag1Rate10,
                                        &s.lag1Rate1};
            const DigitRates* lag3[] = {&s.lag3Rate1000, &s.lag3Rate100, &s.lag3Rate10,
                                        &s.lag3Rate1};
            const int p = static_cast<int>(place);
            EXPECT_NEAR(arraySum(*lag1[p]), c.lag1Sum, 1e-3) << c.name << " place " << p;
            EXPECT_NEAR(arraySum(*lag3[p]), 100.0f, 1e-3) << c.name << " place " << p;
        }
    }
}

TEST(PredictionData, N3LeavesTheThousandsArraysAndRepeats) {
    AccumulationFixture f;
    f.history(test::sampleDrawings(60));
    // Three different fills show if one thousands array was copied into another. The second call
    // further down must replace the rates, not add to them.
    f.state->lag1Rate1000.fill(1.25f);
    f.state->lag2Rate1000.fill(2.25f);
    f.state->lag3Rate1000.fill(3.25f);
    ASSERT_FALSE(countTransitions(*f.state, Game::N3, 61));
    ASSERT_FALSE(generatePredictionData(*f.state, Game::N3, 61));
    const DigitRates first = f.state->lag2Rate10;
    ASSERT_FALSE(generatePredictionData(*f.state, Game::N3, 61));
    EXPECT_EQ(f.state->lag2Rate10, first);
    for (float r : f.state->lag1Rate1000)
        EXPECT_EQ(r, 1.25f);
    for (float r : f.state->lag2Rate1000)
        EXPECT_EQ(r, 2.25f);
    for (float r : f.state->lag3Rate1000)
        EXPECT_EQ(r, 3.25f);
}

TEST(PredictionData, BelowTarget4NothingIsReadOrChanged) {
    // Lag 3 of target 3 would already need drawing 0. The file holds ten drawings, so slots that
    // are still empty afterwards show that the call returned before it read one.
    for (int target : {3, 1, 0, -7}) {
        AccumulationFixture f;
        f.history(test::sampleDrawings(10));
        f.state->lag1Rate1.fill(4.5f);
        const std::optional<Notice> notice = generatePredictionData(*f.state, Game::N4, target);
        ASSERT_TRUE(notice) << target;
        EXPECT_EQ(notice->title, "注意");
        for (float r : f.state->lag1Rate1)
            EXPECT_EQ(r, 4.5f) << target;
        for (int n = 0; n <= 3; ++n) {
            EXPECT_EQ(*f.state->drawHistory.slot(n), DrawRecord{}) << target;
        }
    }
}

}  // namespace
}  // namespace tevora
