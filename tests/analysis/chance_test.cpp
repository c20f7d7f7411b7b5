/*
 * Checks the bands and expected values of the chance functions against results reached another
 * way: hand-worked cases, exact whole-number sums and a trial-by-trial distribution. Both
 * reference functions add up probabilities from k = 0 and use one rule: the low end is the first k
 * whose sum exceeds 1/40, the high end the first whose sum reaches 39/40. Where the numbers stay
 * small enough the sums are exact; longer cases use long double or fixed figures.
 */
#include "analysis/chance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tevora {
namespace {

// __extension__ keeps pedantic builds from warning about the 128-bit type.
__extension__ using Wide = unsigned __int128;

// The band straight from its definition, in whole numbers: the probabilities of Binomial(n, w/d)
// are C(n, k) w^k (d - w)^(n - k) / d^n exactly.
Band exactBinomialBand(int n, unsigned w, unsigned d) {
    auto power = [](Wide base, int e) {
        Wide p = 1;
        for (int i = 0; i < e; ++i) {
            p *= base;
        }
        return p;
    };
    const Wide total = power(d, n);
    Wide cumulative = 0;
    Wide choose = 1;
    Band band{-1, -1};
    for (int k = 0; k <= n; ++k) {
        if (k > 0) {
            // Multiplying first keeps the division exact: for n 4, C(4, 2) = 4 * 3 / 2 = 6.
            choose = choose * static_cast<Wide>(n - k + 1) / static_cast<Wide>(k);
        }
        cumulative += choose * power(w, k) * power(d - w, n - k);
        // cumulative / total > 1/40 and >= 39/40.
        if (band.low < 0 && cumulative * 40 > total) {
            band.low = k;
        }
        // For n 1 and 1/10 the total is 10. At k 0 the sum is 9: 360 > 10 sets low to 0, but 360 <
        // 390. At k 1 it is 10, and 400 >= 390 sets high to 1.
        if (cumulative * 40 >= total * 39) {
            band.high = k;
            break;
        }
    }
    return band;
}

TEST(BinomialChance, BandsOfWorkedCases) {
    struct Case {
        const char* name;
        int n;
        double p;
        Band band;
    };
    // Worked out with exact fractions.
    const Case cases[] = {
        {"no drawings", 0, 0.1, {0, 0}},
        {"one drawing", 1, 0.1, {0, 1}},
        {"ten drawings", 10, 0.1, {0, 3}},
        {"thirty drawings", 30, 0.1, {0, 7}},
        {"a hundred", 100, 0.1, {5, 16}},
        {"a hundred and twenty", 120, 0.1, {6, 19}},
        {"a thousand", 1000, 0.1, {82, 119}},
        {"sum 9 of N3 in a hundred", 100, 0.027, {0, 6}},
        {"N3 single in fifty", 50, 0.72, {30, 42}},
        {"N3 triple in a thousand", 1000, 0.01, {4, 17}},
        {"fair coin, ten", 10, 0.5, {2, 8}},
        {"never", 50, 0.0, {0, 0}},
        {"always", 50, 1.0, {50, 50}},
    };
    for (const Case& c : cases) {
        const Chance chance = binomialChance(c.n, c.p);
        EXPECT_EQ(chance.band, c.band) << c.name;
        // With p 0 or 1 the outcome is certain, and the band shrinks to that one value.
        EXPECT_DOUBLE_EQ(chance.expected, c.n * c.p) << c.name;
    }
}

TEST(BinomialChance, BandsAgreeWithAnExactCount) {
    // Every count of drawings whose probabilities whole numbers still hold exactly.
    for (int n = 0; n <= 36; ++n) {
        // The largest product is 40 * 10^36, below 2^128, about 3.4 * 10^38; n 37 would overflow.
        EXPECT_EQ(binomialChance(n, 0.1).band, exactBinomialBand(n, 1, 10)) << "n " << n;
    }
    for (int n = 0; n <= 12; ++n) {
        for (unsigned w : {1u, 27u, 75u, 270u, 720u}) {
            // 1000^12 is 10^36 again, so 12 is the limit here.
            EXPECT_EQ(binomialChance(n, w / 1000.0).band, exactBinomialBand(n, w, 1000))
                << "n " << n << ", p " << w << "/1000";
        }
    }
}

TEST(BinomialChance, LongHistoriesKeepTheBandAroundTheExpectation) {
    // 10,000 drawings of four columns: the extreme tails underflow, the band must not.
    const Chance chance = binomialChance(40000, 0.1);
    EXPECT_DOUBLE_EQ(chance.expected, 4000);
    // Summed term by term from log-gamma probabilities, independently of the code.
    EXPECT_EQ(chance.band, (Band{3883, 4118}));
}

// The sum of independent trials, one trial at a time, in long double.
Band bandOfTrials(const std::vector<double>& probabilities) {
    // Before the first trial, 0 hits are certain.
    std::vector<long double> pmf{1.0L};
    for (double p : probabilities) {
        std::vector<long double> next(pmf.size() + 1, 0.0L);
        for (std::size_t k = 0; k < pmf.size(); ++k) {
            // A miss keeps the count k, a hit moves it to k + 1.
            next[k] += pmf[k] * (1 - p);
            next[k + 1] += pmf[k] * p;
        }
        pmf = next;
    }
    Band band{-1, -1};
    long double cumulative = 0;
    for (std::size_t k = 0; k < pmf.size(); ++k) {
        cumulative += pmf[k];
        if (band.low < 0 && cumulative > 0.025L) {
            band.low = static_cast<int>(k);
        }
        if (cumulative >= 0.975L) {
            band.high = static_cast<int>(k);
            break;
        }
    }
    return band;
}

TEST(GroupedTrialsChance, AgreesWithTrialByTrial) {
    struct Case {
        const char* name;
        std::vector<Trials> groups;
    };
    // Repeats of N4: previous drawings with 1 .. 4 distinct digits.
    const double p[] = {0, 1 - std::pow(0.9, 4), 1 - std::pow(0.8, 4), 1 - std::pow(0.7, 4),
                        1 - std::pow(0.6, 4)};
    // p[m] is the chance that at least one of four digits is among m given ones: p[4] = 1 - 0.6^4
    // = 0.8704.
    const Case cases[] = {
        {"nothing", {}},
        {"one group", {{40, p[4]}}},
        {"all four", {{1, p[1]}, {8, p[2]}, {60, p[3]}, {70, p[4]}}},
        {"a long range", {{3, p[1]}, {60, p[2]}, {430, p[3]}, {504, p[4]}}},
        {"empty groups", {{0, p[1]}, {0, p[2]}, {25, p[3]}, {0, p[4]}}},
        {"a whole history", {{20, p[1]}, {700, p[2]}, {4400, p[3]}, {4878, p[4]}}},
    };
    for (const Case& c : cases) {
        std::vector<double> each;
        double expected = 0;
        for (const Trials& g : c.groups) {
            // Unrolls a group into single trials; a count of 0 adds none.
            each.insert(each.end(), static_cast<std::size_t>(g.count), g.probability);
            expected += g.count * g.probability;
        }
        const Chance chance = groupedTrialsChance(c.groups);
        EXPECT_EQ(chance.band, bandOfTrials(each)) << c.name;
        EXPECT_NEAR(chance.expected, expected, 1e-9) << c.name;
    }
}

TEST(CurrentGapChance, FollowsTheGeometricTail) {
    struct Case {
        const char* name;
        int n;
        Band band;
    };
    // P(gap <= g) = 1 - 0.9^(g + 1): 0.9^35 = 0.02503 > 0.025, 0.9^36 = 0.02253.
    const Case cases[] = {
        {"no drawings", 0, {0, 0}},       {"one drawing", 1, {0, 1}},
        {"thirty drawings", 30, {0, 30}}, {"thirty-five", 35, {0, 35}},
        {"a long range", 5000, {0, 35}},
    };
    for (const Case& c : cases) {
        const Chance chance = currentGapChance(c.n);
        EXPECT_EQ(chance.band, c.band) << c.name;
        // The gap reaches g with chance 0.9^g and cannot exceed n. Summing 0.9^g for g = 1 to n
        // gives 9 * (1 - 0.9^n), which is 0.9 for n 1.
        EXPECT_NEAR(chance.expected, 9 * (1 - std::pow(0.9, c.n)), 1e-12) << c.name;
    }
}

TEST(SumWays, CountsEveryNumber) {
    const std::vector<int> n3 = sumWays(3);
    const std::vector<int> first = {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 63, 69, 73, 75};
    // Sums 0 to 27. The size is asserted because the loop indexes up to 27.
    ASSERT_EQ(n3.size(), 28u);
    for (std::size_t s = 0; s < first.size(); ++s) {
        EXPECT_EQ(n3[s], first[s]) << "sum " << s;
        // Swapping each digit x for 9 - x turns sum s into 27 - s, so 14 figures cover all 28
        // sums.
        EXPECT_EQ(n3[27 - s], first[s]) << "sum " << 27 - s;
    }
    const std::vector<int> n4 = sumWays(4);
    ASSERT_EQ(n4.size(), 37u);
    int total = 0;
    for (int w : n4) {
        total += w;
    }
    // Each of the 10^4 numbers is counted under exactly one sum.
    EXPECT_EQ(total, 10000);
    EXPECT_EQ(n4[0], 1);
    EXPECT_EQ(n4[1], 4);
    EXPECT_EQ(n4[18], 670);
    EXPECT_EQ(n4[36], 1);
}

}  // namespace
}  // namespace tevora
