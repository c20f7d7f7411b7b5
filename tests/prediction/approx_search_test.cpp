#include "prediction/approx_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tevora {
namespace {

constexpr ApproxColumn kAllColumns[] = {kApproxN4Thousands, kApproxN4Hundreds, kApproxN4Tens,
                                        kApproxN4Ones,      kApproxN3Hundreds, kApproxN3Tens,
                                        kApproxN3Ones};

bool lastFoundWins(ApproxColumn column) {
    return column == kApproxN4Tens || column == kApproxN3Tens;
}

// byDraw[d] = transition of drawing d, from drawing 1 on.
std::vector<int16_t> byDraw(const std::vector<int16_t>& fromDrawing1) {
    std::vector<int16_t> values = {0};
    values.insert(values.end(), fromDrawing1.begin(), fromDrawing1.end());
    return values;
}

TEST(ScaleContinuation, SinglePrecisionRoundings) {
    struct Case {
        const char* name;
        int recentSum;
        int bestSum;
        int16_t continuation;
        int16_t scaled;
    };
    const Case cases[] = {
        {"sums 50/55, v 3: 2.727 rounds to 3", 50, 55, 3, 3},
        {"sums 7/2, v 1: single quotient just below 3.5", 7, 2, 1, 3},
        {"sums 5/6, v 9: single quotient just below 7.5", 5, 6, 9, 7},
        {"continuation 0 counts as 10", 33, 33, 0, 10},
        {"equal means keep the continuation", 40, 40, 6, 6},
        {"best mean 0 leaves the continuation unscaled", 20, 0, 4, 4},
        {"best mean 0 and continuation 0 give 10", 20, 0, 0, 10},
        {"recent mean 0 gives 0", 0, 30, 7, 0},
        {"largest possible value", 99, 1, 10, 990},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            scaleContinuation(c.continuation, stretchMean(c.recentSum), stretchMean(c.bestSum)),
            c.scaled)
            << c.name;
    }
}

TEST(SearchSums, IntegerTermsAddAsTheRoundedRunningSumsDo) {
    // The rules add (W[k] - mW) * (R[k] - mR) in double precision, with single-precision means,
    // to a running sum rounded halves to even after every addition; the search adds the integer
    // terms instead. Checked for every transition and stretch sum on both sides and every running
    // sum a stretch reaches: by Cauchy-Schwarz a partial Sxy lies within the largest sum of squared
    // deviations of eleven transitions 0..9 (81 * 30 / 11, below 221) plus half a unit per rounded
    // term, so within 226 of 0; partial Sxx and Syy lie in 0..226.
    constexpr int kReach = 240;
    struct Side {
        double deviation;
        int16_t scaled;
    };
    std::vector<Side> sides;  // every transition 0..9 in every stretch sum it can lie in
    for (int16_t t = 0; t <= 9; ++t) {
        for (int sum = t; sum <= t + 90; ++sum) {
            sides.push_back(
                {static_cast<double>(t) - stretchMean(sum), detail::scaledDeviation(t, sum)});
        }
    }
    long long mismatches = 0;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // The product is the same either way round, so each pair once.
        for (std::size_t j = i; j < sides.size(); ++j) {
            const double term = sides[i].deviation * sides[j].deviation;
            const int q = detail::deviationTerm(sides[i].scaled, sides[j].scaled);
            for (int sum = -kReach; sum <= kReach; ++sum) {
                mismatches += addRounded(sum, term) != sum + q ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(sides.size(), 910u);
    EXPECT_EQ(mismatches, 0);
}

// The column search read literally from the rules: every stretch's sums in floating point with
// a running sum rounded after each addition, every correlation computed.
int16_t literalScaledTransition(ApproxColumn column, int target, const std::vector<int16_t>& t) {
    const auto trans = [&t](int d) { return t[static_cast<std::size_t>(d)]; };
    const int base = target - 1;
    auto sum11 = [&trans](int newest) {
        int sum = 0;
        for (int k = 0; k < 11; ++k) {
            sum += trans(newest - k);
        }
        return sum;
    };
    const float mR = stretchMean(sum11(base));
    float best = -2.0f;
    int bestNewest = 0;
    float bestMean = 0.0f;
    for (int j = 1; j <= base - 12; ++j) {
        const int e = base - j;
        const float mW = stretchMean(sum11(e));
        double sxy = 0, sxx = 0, syy = 0;
        for (int k = 0; k < 11; ++k) {
            const double dw = trans(e - k) - static_cast<double>(mW);
            const double dr = trans(base - k) - static_cast<double>(mR);
            sxy = std::nearbyint(sxy + dw * dr);
            sxx = std::nearbyint(sxx + dr * dr);
            syy = std::nearbyint(syy + dw * dw);
        }
        const double product = sxx * syy;
        const float r = product == 0 ? 0.0f : static_cast<float>(sxy / std::sqrt(product));
        if (lastFoundWins(column) ? r >= best : r > best) {
            best = r;
            bestNewest = e;
            bestMean = mW;
        }
    }
    return scaleContinuation(trans(bestNewest + 1), mR, bestMean);
}

TEST(SearchColumn, AgreesWithTheLiteralRulesOnSeededHistories) {
    // Histories of every transition and of few values, where equal sums and ties abound.
    struct Case {
        const char* name;
        std::vector<int16_t> values;
    };
    const Case cases[] = {
        {"all transitions", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"two neighbours", {4, 5}},
        {"the extremes", {0, 9}},
        {"mostly zeros", {0, 0, 0, 0, 0, 0, 0, 3}},
    };
    for (const Case& c : cases) {
        unsigned seed = 77;
        std::vector<int16_t> trans(1201, 0);
        for (std::size_t d = 1; d < trans.size(); ++d) {
            seed = seed * 1103515245u + 12345u;
            trans[d] = c.values[(seed >> 16) % c.values.size()];
        }
        for (int target = 14; target <= 1201; target += target < 80 ? 1 : 37) {
            for (ApproxColumn column : kAllColumns) {
                const std::optional<ColumnSearchResult> result =
                    searchColumn(column, target, trans);
                ASSERT_TRUE(result.has_value());
                EXPECT_EQ(result->scaledTransition, literalScaledTransition(column, target, trans))
                    << c.name << ", target " << target << ", column " << column;
            }
        }
    }
}

TEST(CandidateTransitions, RowIsScaledTransitionModulo10) {
    struct Case {
        ApproxColumn column;
        int16_t scaled;
        std::array<int16_t, 2> candidates;
    };
    const Case cases[] = {
        {kApproxN4Thousands, 25, {1, 2}}, {kApproxN4Hundreds, 25, {1, 8}},
        {kApproxN4Tens, 25, {4, 9}},      {kApproxN4Ones, 25, {5, 6}},
        {kApproxN3Hundreds, 25, {5, 8}},  {kApproxN3Tens, 25, {0, 3}},
        {kApproxN3Ones, 25, {8, 9}},      {kApproxN4Thousands, 10, {2, 9}},
        {kApproxN3Ones, 0, {1, 7}},       {kApproxN3Tens, 990, {4, 7}},
        {kApproxN4Tens, 9, {1, 2}},       {kApproxN3Hundreds, 3, {0, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(candidateTransitions(c.column, c.scaled), c.candidates)
            << "column " << c.column << " scaled " << c.scaled;
    }
}

TEST(SearchColumn, Target14ComparesOneStretchAndReadsDrawings2To13) {
    for (ApproxColumn column : kAllColumns) {
        std::vector<int> read;
        const auto trans = [&read](int d) -> int16_t {
            read.push_back(d);
            return static_cast<int16_t>(d % 7);
        };
        ASSERT_TRUE(searchColumnWith(column, 14, trans).has_value()) << column;
        EXPECT_EQ(*std::min_element(read.begin(), read.end()), 2) << column;
        EXPECT_EQ(*std::max_element(read.begin(), read.end()), 13) << column;
    }
}

TEST(SearchColumn, Target14ScalesTheContinuationOfDrawing13) {
    // With target 14 the recent sum is the best sum + trans(13) - trans(2).
    struct Case {
        const char* name;
        std::vector<int16_t> trans;  // drawings 1..13
        int16_t scaled;
    };
    const Case cases[] = {
        // best (2..12) sums 55, recent (3..13) 50, continuation 3
        {"sums 50/55 with v 3", {0, 8, 5, 5, 5, 5, 5, 5, 5, 4, 4, 4, 3}, 3},
        {"continuation 0 with equal means", {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0}, 10},
        // a flat best stretch of zeros: its correlation counts as 0 and its mean is 0
        {"best stretch of zeros", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, 4},
        // flat stretches on both sides
        {"flat stretches", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 2},
    };
    for (const Case& c : cases) {
        for (ApproxColumn column : kAllColumns) {
            const std::optional<ColumnSearchResult> result =
                searchColumn(column, 14, byDraw(c.trans));
            ASSERT_TRUE(result.has_value()) << c.name;
            EXPECT_EQ(result->scaledTransition, c.scaled) << c.name << ", column " << column;
            const std::array<int16_t, 2> row = candidateTransitions(column, c.scaled);
            EXPECT_EQ(result->candidateTrans1, row[0]) << c.name << ", column " << column;
            EXPECT_EQ(result->candidateTrans2, row[1]) << c.name << ", column " << column;
        }
    }
}

TEST(SearchColumn, EqualCorrelationsGoToTheNewestOrInTensColumnsTheOldest) {
    // The recent stretch (29..39) recurs at 15..25 (continuation 3) and at 2..12
    // (continuation 7); both copies have the same sums and correlation 1, no other reaches it.
    const std::vector<int16_t> trans = {4, 1, 8, 2, 7, 3, 9, 0, 6, 4, 5, 2, 7, 4, 1, 8, 2, 7, 3, 9,
                                        0, 6, 4, 5, 2, 3, 5, 5, 1, 8, 2, 7, 3, 9, 0, 6, 4, 5, 2};
    for (ApproxColumn column : kAllColumns) {
        const std::optional<ColumnSearchResult> result = searchColumn(column, 40, byDraw(trans));
        ASSERT_TRUE(result.has_value()) << column;
        EXPECT_EQ(result->scaledTransition, lastFoundWins(column) ? 7 : 3) << "column " << column;
    }
}

TEST(SearchColumn, EqualFlatStretchesFollowTheSameTieRule) {
    // Drawings 1..13 are all 5, drawing 14 is 1, drawing 15 is 5; target 16. The flat stretches
    // 3..13 and 2..12 both count as correlation 0, above the stretch 4..14 holding the 1.
    std::vector<int16_t> trans(13, 5);
    trans.push_back(1);
    trans.push_back(5);
    for (ApproxColumn column : kAllColumns) {
        const std::optional<ColumnSearchResult> result = searchColumn(column, 16, byDraw(trans));
        ASSERT_TRUE(result.has_value()) << column;
        // newest flat stretch: v = trans(14) = 1, 1 x (51/11) / 5 = 0.93;
        // oldest: v = trans(13) = 5, 5 x (51/11) / 5 = 4.64
        EXPECT_EQ(result->scaledTransition, lastFoundWins(column) ? 5 : 1) << "column " << column;
    }
}

TEST(SearchColumn, TargetsBelow14HaveNoStretchAndReadNothing) {
    for (int target : {-5, 0, 1, 2, 12, 13}) {
        bool anyRead = false;
        const auto trans = [&anyRead](int) -> int16_t {
            anyRead = true;
            return 0;
        };
        EXPECT_FALSE(searchColumnWith(kApproxN3Ones, target, trans).has_value()) << target;
        EXPECT_FALSE(anyRead) << target;
    }
}

TEST(SearchColumn, DrawingsBeyondTheTransitionsReadZero) {
    // Transitions of drawings 1..13 only; target 20 reads drawings 14..19 as 0.
    std::vector<int16_t> trans(13, 0);
    for (int d = 1; d <= 13; ++d) {
        trans[d - 1] = static_cast<int16_t>(d % 4);
    }
    std::vector<int16_t> padded = trans;
    padded.resize(19, 0);
    for (ApproxColumn column : kAllColumns) {
        const auto shorter = searchColumn(column, 20, byDraw(trans));
        const auto full = searchColumn(column, 20, byDraw(padded));
        ASSERT_TRUE(shorter && full);
        EXPECT_EQ(shorter->scaledTransition, full->scaledTransition) << column;
    }
}

TEST(SearchedTransition, DamagedValuesAreTakenModulo10) {
    DrawRecord record;
    record.n3Trans = {13, -3, 9};
    record.n4Trans = {4, 32767, -10, 10};
    EXPECT_EQ(searchedTransition(record, kApproxN3Hundreds), 3);
    EXPECT_EQ(searchedTransition(record, kApproxN3Tens), 7);
    EXPECT_EQ(searchedTransition(record, kApproxN3Ones), 9);
    EXPECT_EQ(searchedTransition(record, kApproxN4Thousands), 4);
    EXPECT_EQ(searchedTransition(record, kApproxN4Hundreds), 7);
    EXPECT_EQ(searchedTransition(record, kApproxN4Tens), 0);
    EXPECT_EQ(searchedTransition(record, kApproxN4Ones), 0);
}

}  // namespace
}  // namespace tevora
