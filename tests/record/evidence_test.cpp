/*
 * Checks a running evidence value by working it out a second way. Bets on straight, box and column
 * hits are multiplied over the drawings at four sizes, averaged into twelve streams, three for
 * each of four methods, and averaged again into one value. The helpers rebuild this from the
 * definitions: enumerate finds chances and hits, factor turns them into bet factors and recomputed
 * multiplies those. The tests hold these results, figures worked by hand and simulated drawings
 * against evidenceOf, EvidenceProcess, evidenceBoundary and streamTrials. Random tests use fixed
 * seeds, so reruns with the same standard library draw the same numbers.
 */
#include "record/evidence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "prediction/prediction_runs.h"
#include "store/prediction_record.h"

namespace tevora {
namespace {

// Bet sizes for straight and box hits, then for columns. They are restated here so that the
// expected values do not depend on the tables of the code under test.
constexpr std::array<double, 4> kHit = {1.5, 2.0, 3.0, 5.0};
constexpr std::array<double, 4> kColumn = {1.1, 1.25, 1.5, 2.0};

// Candidates as a block stores them: first candidates of every column, then second ones.
void putCandidates(PredictionSet& set, PredictionRun method, const std::string& columns) {
    const int block = runInfo(method).block;
    // The string holds two characters per column, so "112334" gives the columns {1}, {2,3} and
    // {3,4}, stored as 123 then 134. Its length must be twice the method's column count, or the
    // second candidates land at the wrong offset.
    const std::size_t n = columns.size() / 2;
    for (std::size_t c = 0; c < n; ++c) {
        set[static_cast<std::size_t>(block) + c] = columns[2 * c];
        set[static_cast<std::size_t>(block) + n + c] = columns[2 * c + 1];
    }
}

// Expects plain digits, at least three in n3 and four in n4; both games are filled even when a
// test looks at one.
DrawRecord winning(const std::string& n3, const std::string& n4) {
    DrawRecord record;
    for (std::size_t c = 0; c < 3; ++c) {
        record.n3Digit[c] = static_cast<int16_t>(n3[c] - '0');
    }
    for (std::size_t c = 0; c < 4; ++c) {
        record.n4Digit[c] = static_cast<int16_t>(n4[c] - '0');
    }
    return record;
}

// The factor written out from its definition, apart from the code's.
double factor(double r, bool hit, double p) {
    // At chance 0 or 1 the outcome is certain and nothing can be bet; leaving early also avoids
    // dividing by p or 1 - p when it is zero.
    if (p == 0.0 || p == 1.0) {
        return 1.0;
    }
    // Without the cap a miss could turn the product negative: with r = 5 and p = 0.5 the miss
    // factor would be -3, while r capped at 2 makes it 0.
    r = std::min(r, 1.0 / p);
    // A hit gives r itself and a miss (1 - r p) / (1 - p), so r = 2 at p = 0.2 gives 2 or 0.6 /
    // 0.8 = 0.75.
    return 1.0 + (r - 1.0) * ((hit ? 1.0 : 0.0) - p) / (1.0 - p);
}

// One method's chances and hits found by trying every number of the game.
struct Trial {
    bool valid = false;
    double straightChance = 0, boxChance = 0;
    bool straight = false, box = false;
    std::vector<double> columnChance;
    std::vector<bool> column;
};

// Collects the digits of each column, marks the numbers they can form, then counts straight and
// box-only numbers over the whole game. The winning digits are read last, so a result with valid
// false may hold only part of the column data, and callers must test valid first.
Trial enumerate(const PredictionSet& set, PredictionRun method, const DrawRecord& win) {
    const PredictionRunInfo& info = runInfo(method);
    const int n = info.columns;
    std::vector<std::set<int>> digits(static_cast<std::size_t>(n));
    for (int k = 0; k < 2; ++k) {
        for (int c = 0; c < n; ++c) {
            const char ch = set[static_cast<std::size_t>(info.block + k * n + c)];
            // The set merges a digit given twice into one, which halves the column's chance from
            // 0.2 to 0.1. Other characters are skipped; a column left empty lets no number
            // through, so both the straight and box chances become 0.
            if (ch >= '0' && ch <= '9') {
                digits[static_cast<std::size_t>(c)].insert(ch - '0');
            }
        }
    }
    auto digitsOf = [n](int number) {
        std::vector<int> d(static_cast<std::size_t>(n));
        // Filled from the right so that leading zeros are kept: 7 in a three-column game becomes
        // 0, 0, 7.
        for (int c = n - 1; c >= 0; --c, number /= 10) {
            d[static_cast<std::size_t>(c)] = number % 10;
        }
        return d;
    };
    const int numbers = n == 3 ? 1000 : 10000;
    std::vector<bool> inC(static_cast<std::size_t>(numbers));
    std::set<std::vector<int>> sortedC;
    for (int x = 0; x < numbers; ++x) {
        const std::vector<int> d = digitsOf(x);
        bool all = true;
        for (int c = 0; c < n; ++c) {
            all = all && digits[static_cast<std::size_t>(c)].count(d[static_cast<std::size_t>(c)]);
        }
        if (all) {
            inC[static_cast<std::size_t>(x)] = true;
            // All orders of the same digits share one sorted key, so a single lookup tells whether
            // a number is a rearrangement of some combination.
            std::vector<int> s = d;
            std::sort(s.begin(), s.end());
            sortedC.insert(s);
        }
    }
    auto isBoxOnly = [&](int x) {
        std::vector<int> s = digitsOf(x);
        std::sort(s.begin(), s.end());
        // Numbers that already win straight are left out, so straight and box never hit together.
        // With 123 as the only combination, five of its six orders remain, a chance of 0.005.
        return !inC[static_cast<std::size_t>(x)] && sortedC.count(s) > 0;
    };
    Trial t;
    int straightCount = 0, boxCount = 0;
    for (int x = 0; x < numbers; ++x) {
        straightCount += inC[static_cast<std::size_t>(x)] ? 1 : 0;
        boxCount += isBoxOnly(x) ? 1 : 0;
    }
    t.straightChance = straightCount / static_cast<double>(numbers);
    t.boxChance = boxCount / static_cast<double>(numbers);
    int w = 0;
    for (int c = 0; c < n; ++c) {
        const int d = n == 3 ? win.n3Digit[static_cast<std::size_t>(c)]
                             : win.n4Digit[static_cast<std::size_t>(c)];
        // One digit out of range drops the drawing for this method only; methods of the other game
        // read other digits and may still count it.
        if (d < 0 || d > 9) {
            return t;
        }
        // Joins the digits into the number that indexes inC: 1, 2, 3 becomes 123.
        w = w * 10 + d;
        t.columnChance.push_back(static_cast<double>(digits[static_cast<std::size_t>(c)].size()) /
                                 10.0);
        t.column.push_back(digits[static_cast<std::size_t>(c)].count(d) > 0);
    }
    t.valid = true;
    t.straight = inC[static_cast<std::size_t>(w)];
    t.box = isBoxOnly(w);
    return t;
}

// The twelve streams recomputed by direct products.
std::array<double, 12> recomputed(const std::vector<EvidenceDrawing>& drawings) {
    std::array<std::array<double, 4>, 12> products;
    for (auto& p : products) {
        // The array starts out uninitialised, and 1 is the neutral start for a product.
        p.fill(1.0);
    }
    for (const EvidenceDrawing& d : drawings) {
        if (!d.candidates) {
            continue;
        }
        // Method m owns streams 3m for straight, 3m + 1 for box and 3m + 2 for columns, so index 5
        // is the columns stream of the second method.
        for (std::size_t m = 0; m < 4; ++m) {
            const Trial t = enumerate(*d.candidates, kContinuousOrder[m], d.winning);
            if (!t.valid) {
                continue;
            }
            for (std::size_t b = 0; b < 4; ++b) {
                products[m * 3][b] *= factor(kHit[b], t.straight, t.straightChance);
                products[m * 3 + 1][b] *= factor(kHit[b], t.box, t.boxChance);
                // Each column is a trial of its own within the same product, so one drawing
                // multiplies this stream three or four times.
                for (std::size_t c = 0; c < t.column.size(); ++c) {
                    products[m * 3 + 2][b] *= factor(kColumn[b], t.column[c], t.columnChance[c]);
                }
            }
        }
    }
    std::array<double, 12> streams{};
    for (std::size_t s = 0; s < 12; ++s) {
        // Each bet size keeps its own product through all drawings and only the finished products
        // are averaged. Averaging after each drawing would give another value.
        streams[s] = (products[s][0] + products[s][1] + products[s][2] + products[s][3]) / 4.0;
    }
    return streams;
}

// Methods that a test does not fill must have no digits here, so that their chances are 0 and
// their streams stay at 1.
PredictionSet emptySet() {
    return resetPredictionRecord(1).candidates;
}

TEST(Evidence, OneDrawingByHand) {
    // 予想３－１ bets on 123 alone and it is drawn: a straight hit of chance 1/1000, a box miss of
    // chance 5/1000 and three column hits of chance 1/10. The other methods have no candidates.
    PredictionSet set = emptySet();
    putCandidates(set, PredictionRun::N3Approx, "112233");
    const std::vector<EvidenceDrawing> drawings = {{7, set, winning("123", "0000")}};
    const Evidence e = evidenceOf(drawings);

    const double straight = (1.5 + 2 + 3 + 5) / 4.0;
    // A miss at p = 0.005 gives (1 - 0.005 r) / 0.995, for example 0.9925 / 0.995 for r = 1.5.
    const double box = (0.9925 + 0.99 + 0.985 + 0.975) / 4.0 / 0.995;
    // Three column hits cube each bet: 1.1 becomes 1.331 and 2 becomes 8, with a mean of about
    // 3.665.
    const double columns = (1.331 + 1.953125 + 3.375 + 8.0) / 4.0;
    EXPECT_DOUBLE_EQ(e.streams[0].value, straight);
    EXPECT_DOUBLE_EQ(e.streams[1].value, box);
    EXPECT_DOUBLE_EQ(e.streams[2].value, columns);
    for (std::size_t s = 3; s < 12; ++s) {
        EXPECT_DOUBLE_EQ(e.streams[s].value, 1.0) << s;
    }
    EXPECT_DOUBLE_EQ(e.methods[0], (straight + box + columns) / 3.0);
    EXPECT_DOUBLE_EQ(e.methods[1], 1.0);
    // The 9 stands for the nine streams of the methods without candidates, each still at 1.
    EXPECT_DOUBLE_EQ(e.value, (straight + box + columns + 9.0) / 12.0);
    EXPECT_EQ(e.start, 7);
    EXPECT_EQ(e.counted, 1);
    EXPECT_EQ(e.streams[5].method, PredictionRun::N4Approx);
    EXPECT_EQ(e.streams[5].kind, EvidenceKind::Columns);
    EXPECT_DOUBLE_EQ(e.peakValue, e.value);
    EXPECT_EQ(e.peakTarget, 7);

    // A miss of everything next: the columns bet r loses to ((1 - 0.1 r)/0.9)^3; the peak stays.
    EvidenceProcess process;
    // Feeding the same drawing one at a time must lead to the state evidenceOf reached, from which
    // the second drawing goes on.
    process.add(drawings[0]);
    process.add({8, set, winning("999", "0000")});
    const Evidence next = process.current();
    double columnsAfter = 0.0;
    for (double r : kColumn) {
        // For r = 2 the three hits give 8 and the three misses (0.8 / 0.9)^3, about 0.702, leaving
        // about 5.62 before the division by four.
        columnsAfter += r * r * r * std::pow((1 - 0.1 * r) / 0.9, 3) / 4.0;
    }
    EXPECT_NEAR(next.streams[2].value, columnsAfter, 1e-15);
    EXPECT_LT(next.value, e.value);
    EXPECT_DOUBLE_EQ(next.peakValue, e.value);
    EXPECT_EQ(next.peakTarget, 7);
    EXPECT_EQ(next.start, 7);
    EXPECT_EQ(next.counted, 2);
}

TEST(Evidence, BetFactorCases) {
    struct Case {
        const char* name;
        double r;
        bool hit;
        double p;
        double factor;
    };
    const Case cases[] = {
        {"hit pays r", 3.0, true, 0.008, 3.0},
        {"miss", 2.0, false, 0.2, 0.75},
        {"chance 0", 5.0, true, 0.0, 1.0},
        {"chance 1", 5.0, false, 1.0, 1.0},
        {"r capped at 1/p on a hit", 5.0, true, 0.5, 2.0},
        {"r capped at 1/p on a miss", 5.0, false, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(betFactor(c.r, c.hit, c.p), c.factor) << c.name;
        // Fair under chance: p f(hit) + (1 - p) f(miss) = 1.
        EXPECT_NEAR(c.p * betFactor(c.r, true, c.p) + (1 - c.p) * betFactor(c.r, false, c.p), 1.0,
                    1e-15)
            << c.name;
    }
}

// Random candidates of the methods' shape: two per column, at times the same digit twice.
PredictionSet randomSet(std::mt19937& rng) {
    std::uniform_int_distribution<int> digit(0, 9);
    PredictionSet set = emptySet();
    for (PredictionRun method : kContinuousOrder) {
        std::string columns;
        for (int c = 0; c < runInfo(method).columns; ++c) {
            const char first = static_cast<char>('0' + digit(rng));
            columns += first;
            // About 37 % of columns end up with a single digit: 30 % by the forced repeat and a
            // tenth of the rest by coincidence. Both column chances, 0.1 and 0.2, therefore occur.
            columns += digit(rng) < 3 ? first : static_cast<char>('0' + digit(rng));
        }
        putCandidates(set, method, columns);
    }
    return set;
}

// Draws every digit evenly and without looking at the candidates, which is what makes these
// drawings fair.
DrawRecord randomWinning(std::mt19937& rng) {
    std::uniform_int_distribution<int> digit(0, 9);
    DrawRecord record;
    for (auto& d : record.n3Digit) {
        d = static_cast<int16_t>(digit(rng));
    }
    for (auto& d : record.n4Digit) {
        d = static_cast<int16_t>(digit(rng));
    }
    return record;
}

TEST(Evidence, AgreesWithADirectRecomputation) {
    std::mt19937 rng(20261220);
    std::vector<EvidenceDrawing> drawings;
    for (int t = 100; t < 160; ++t) {
        EvidenceDrawing d{t, randomSet(rng), randomWinning(rng)};
        if (t == 103) {
            d.winning.n3Digit[1] = 10;  // damaged: N3 leaves this drawing out, N4 keeps it
        }
        // Makes the first candidates of the N3Approx block the winning number, a straight hit.
        // Target 103 is no multiple of 5, so its damaged digit is not overwritten.
        if (t % 5 == 0) {
            // Plant hits so that the products move far from 1.
            const PredictionSet& s = *d.candidates;
            for (std::size_t c = 0; c < 3; ++c) {
                d.winning.n3Digit[c] = static_cast<int16_t>(s[kN3ApproxBlock + c] - '0');
            }
        }
        if (t % 7 == 0) {
            // Must come after the planting, which dereferences the candidates. Targets 105 and 140
            // meet both conditions and so lose their planted hit.
            d.candidates.reset();  // no honest prediction
        }
        drawings.push_back(d);
    }
    // The first drawing has no honest prediction, so the start is the second.
    drawings[0].candidates.reset();
    const Evidence e = evidenceOf(drawings);
    const std::array<double, 12> expected = recomputed(drawings);
    double mean = 0.0;
    for (std::size_t s = 0; s < 12; ++s) {
        // Compared as a ratio, because the planted hits drive some streams far from 1, where an
        // absolute tolerance would mean little.
        EXPECT_NEAR(e.streams[s].value / expected[s], 1.0, 1e-11) << s;
        EXPECT_NEAR(e.streams[s].logValue, std::log(expected[s]), 1e-11) << s;
        mean += expected[s] / 12.0;
    }
    for (std::size_t m = 0; m < 4; ++m) {
        EXPECT_NEAR(
            e.methods[m] / ((expected[3 * m] + expected[3 * m + 1] + expected[3 * m + 2]) / 3), 1.0,
            1e-11);
    }
    EXPECT_NEAR(e.value / mean, 1.0, 1e-11);
    EXPECT_GT(e.streams[0].value, 20.0);  // the planted straight hits
    EXPECT_EQ(e.start, 101);
    const auto withoutPrediction = std::count_if(drawings.begin(), drawings.end(),
                                                 [](const auto& d) { return !d.candidates; });
    // Eight targets are multiples of 7 and the first is cleared separately, so 51 remain. Target
    // 103 is among them although only its N4 methods can use it.
    EXPECT_EQ(e.counted, 60 - withoutPrediction);
}

TEST(Evidence, NoHonestPredictionLeavesEverythingAtOne) {
    std::mt19937 rng(3);
    std::vector<EvidenceDrawing> drawings(20);
    for (auto& d : drawings) {
        d.winning = randomWinning(rng);
    }
    const Evidence e = evidenceOf(drawings);
    // Exact equality is right here, since no factor is ever applied to the starting value.
    EXPECT_EQ(e.value, 1.0);
    EXPECT_EQ(e.start, 0);
    EXPECT_EQ(e.counted, 0);
    for (const EvidenceStream& s : e.streams) {
        EXPECT_EQ(s.value, 1.0);
    }
}

TEST(Evidence, LongRunsStayExactWhereProductsLeaveTheDoubleRange) {
    // Every column missed 3000 times: each bet's product is below 1e-308, yet the stream is
    // their mean, read from its logarithm.
    PredictionSet set = emptySet();
    // The columns hold 01, 23, 45 and 67, so 9999 misses all four, each at chance 0.2.
    putCandidates(set, PredictionRun::N4Approx, "01234567");
    EvidenceProcess process;
    for (int t = 1; t <= 3000; ++t) {
        process.add({t, set, winning("999", "9999")});
    }
    const Evidence e = process.current();
    // The smallest bet loses least per miss, 0.975 against 0.9375 for r = 1.25, so after 12000
    // missed columns its product dwarfs the other three. The mean is then that product divided by
    // four, hence the subtracted log 4.
    const double logMiss = 4 * std::log(factor(1.1, false, 0.2));
    EXPECT_NEAR(e.streams[5].logValue, 3000 * logMiss - std::log(4.0), 1e-8);
    EXPECT_GT(e.streams[5].value, 0.0);
}

TEST(Evidence, ChanceAloneRarelyReachesTheThresholdHoweverOftenLooked) {
    // Fair drawings against random candidates, the verdict looked at after every drawing.
    std::mt19937 rng(8);
    constexpr int kPaths = 400;
    constexpr int kDrawings = 200;
    int verdictReached = 0;
    int methodReached = 0;
    for (int path = 0; path < kPaths; ++path) {
        EvidenceProcess process;
        bool verdict = false;
        bool method = false;
        for (int t = 1; t <= kDrawings; ++t) {
            process.add({t, randomSet(rng), randomWinning(rng)});
            const Evidence e = process.current();
            // Once reached, the verdict stays set for the path, even if the evidence falls again.
            // A fair product that starts at 1 reaches 20 at any time with a chance of at most
            // 1/20, which is why looking after every drawing is allowed.
            verdict = verdict || e.beyondChance();
            for (std::size_t m = 0; m < 4; ++m) {
                // A path counts once whichever of the four methods gets there, so the 5 % limit,
                // 20 of 400 paths, covers the four together.
                method = method || e.methodBeyondChance(m);
            }
        }
        verdictReached += verdict ? 1 : 0;
        methodReached += method ? 1 : 0;
    }
    EXPECT_LE(verdictReached, kPaths * 5 / 100);
    EXPECT_LE(methodReached, kPaths * 5 / 100);
}

TEST(Evidence, ABetterMethodIsSeen) {
    // Columns that hit twice as often as chance over 200 drawings.
    std::mt19937 rng(11);
    std::bernoulli_distribution hit(0.4);
    int reached = 0;
    for (int path = 0; path < 50; ++path) {
        EvidenceProcess process;
        for (int t = 1; t <= 200; ++t) {
            PredictionSet set = randomSet(rng);
            DrawRecord w = randomWinning(rng);
            for (std::size_t c = 0; c < 3; ++c) {
                if (hit(rng)) {
                    w.n3Digit[c] = static_cast<int16_t>(set[kN3ApproxBlock + c] - '0');
                } else {
                    // On a miss the digit moves on until it equals neither candidate, which ends
                    // quickly because at most two of ten digits are excluded. Without this step a
                    // random digit could still hit, and with two distinct candidates the rate
                    // would be 0.4 + 0.6 * 0.2 = 0.52.
                    while (w.n3Digit[c] == set[kN3ApproxBlock + c] - '0' ||
                           w.n3Digit[c] == set[kN3ApproxBlock + 3 + c] - '0') {
                        w.n3Digit[c] = static_cast<int16_t>((w.n3Digit[c] + 1) % 10);
                    }
                }
            }
            process.add({t, set, w});
        }
        reached += process.current().beyondChance() ? 1 : 0;
    }
    EXPECT_GE(reached, 40);
}

// The least evidence of every way to place hits among a stream's trials, by brute force.
double leastEvidence(EvidenceKind kind, const std::vector<double>& chances, int hits) {
    const std::array<double, 4>& bets = kind == EvidenceKind::Columns ? kColumn : kHit;
    const auto n = chances.size();
    double least = std::numeric_limits<double>::infinity();
    // Bit i of the mask says whether trial i hit. The work doubles with each trial, and the shift
    // needs n below 32; the largest case here has 16 trials, or 65536 masks.
    for (unsigned mask = 0; mask < (1U << n); ++mask) {
        if (std::popcount(mask) != hits) {
            continue;
        }
        double mean = 0.0;
        for (double r : bets) {
            double product = 1.0;
            for (std::size_t i = 0; i < n; ++i) {
                product *= factor(r, (mask >> i) & 1U, chances[i]);
            }
            mean += product / 4.0;
        }
        // The four products are averaged within one placement before the minimum is taken, since
        // one placement is one possible history for all bets.
        least = std::min(least, mean);
    }
    return least;
}

TEST(Evidence, BoundaryIsWhereEveryPathHasReachedTheThreshold) {
    struct Case {
        const char* name;
        EvidenceKind kind;
        std::vector<DrawingTrials> drawings;
        double threshold;
    };
    const std::vector<Case> cases = {
        {"straight, equal chances", EvidenceKind::Straight,
         std::vector<DrawingTrials>(14, DrawingTrials{1, {0.05}}), 20.0},
        {"box, varied chances",
         EvidenceKind::Box,
         {{1, {0.02}},
          {1, {0.1}},
          {1, {0.0}},
          {1, {0.05}},
          {1, {0.1}},
          {1, {0.03}},
          {1, {0.2}},
          {1, {0.02}},
          {1, {0.05}},
          {1, {0.1}},
          {1, {0.05}},
          {1, {0.01}}},
         20.0},
        {"columns, varied chances",
         EvidenceKind::Columns,
         {{3, {0.2, 0.1, 0.2}},
          {4, {0.2, 0.2, 0.1, 0.2}},
          {3, {0.1, 0.1, 0.2}},
          {3, {0.2, 0.2, 0.2}},
          {3, {0.2, 0.1, 0.2}}},
         4.0},
    };
    for (const Case& c : cases) {
        const std::vector<std::optional<int>> boundary =
            evidenceBoundary(c.kind, c.drawings, c.threshold);
        ASSERT_EQ(boundary.size(), c.drawings.size()) << c.name;
        std::vector<double> chances;
        for (std::size_t t = 0; t < c.drawings.size(); ++t) {
            for (int i = 0; i < c.drawings[t].count; ++i) {
                // Trials of chance 0 cannot hit and multiply by 1, so they are left out of the
                // hits that can be placed. The list grows from drawing to drawing, as each
                // boundary covers all trials so far.
                if (c.drawings[t].chance[static_cast<std::size_t>(i)] > 0.0) {
                    chances.push_back(c.drawings[t].chance[static_cast<std::size_t>(i)]);
                }
            }
            // The fewest hits whose every placement reaches the threshold.
            std::optional<int> expected;
            for (int k = 0; k <= static_cast<int>(chances.size()); ++k) {
                // The tiny slack keeps rounding from rejecting a count that lands on the
                // threshold. In the straight case two hits in two drawings give (2.25 + 4 + 9 +
                // 25) / 4, about 10.1, so no count suffices; three in three give about 40.8, and
                // the boundary is 3.
                if (leastEvidence(c.kind, chances, k) >= c.threshold * (1 - 1e-12)) {
                    expected = k;
                    break;
                }
            }
            EXPECT_EQ(boundary[t], expected) << c.name << " after drawing " << t + 1;
        }
        // Makes sure the case is long enough to reach its threshold, so the comparison is not
        // merely between empty values.
        EXPECT_TRUE(boundary.back().has_value()) << c.name;
    }
}

TEST(Evidence, StreamTrialsFollowTheComparableTargets) {
    PredictionSet set = emptySet();
    putCandidates(set, PredictionRun::N3Approx, "112334");
    std::vector<DrawRecord> history(3);
    // Target t is found at history[t - 1], so targets 2 and 3 use the entries 1 and 2.
    history[1] = winning("123", "0000");
    history[2] = winning("123", "0000");
    history[2].n3Digit[0] = 10;  // damaged: no point
    const std::vector<BacktestTarget> targets = {{2, set}, {3, set}};
    struct Case {
        EvidenceKind kind;
        DrawingTrials trials;
    };
    // Combinations 123 124 133 134: 4 straight; box-only the other orders of their digits, 5 + 5
    // + 2 (313 331) + 5: 17.
    const Case cases[] = {
        {EvidenceKind::Straight, {1, {0.004}}},
        {EvidenceKind::Box, {1, {0.017}}},
        {EvidenceKind::Columns, {3, {0.1, 0.2, 0.2}}},
    };
    for (const Case& c : cases) {
        const std::vector<DrawingTrials> trials =
            streamTrials(PredictionRun::N3Approx, c.kind, targets, history);
        // Only target 2 yields trials; the damaged digit removes target 3 from the list instead of
        // leaving an empty entry.
        ASSERT_EQ(trials.size(), 1U);
        EXPECT_EQ(trials[0].count, c.trials.count);
        // All four slots are compared, so those beyond count must be 0, as they are in the
        // expected values.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(trials[0].chance[i], c.trials.chance[i]);
        }
    }
}

}  // namespace
}  // namespace tevora
