/*
 * Checks the chances of falling outside a band and the expected mean gap between appearances of a
 * digit, both for ranges too short for long-run approximations. The expected values are computed
 * here by a different route: a binomial sum, or a walk over each possible outcome as a bit mask
 * weighted by its chance. The Japanese texts made from these figures are compared as well.
 */
#include "analysis/short_ranges.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace tevora {
namespace {

TEST(ShortRanges, BandTailsAreTheExactChancesOutside) {
    // One digit over 13 drawings: the band is 0..4, nothing lies below 0, and above is
    // 1 - P(X <= 4) of Binomial(13, 0.1).
    const Chance chance = binomialChance(13, 1, 10);
    ASSERT_EQ(chance.band, (Band{0, 4}));
    const Trials digit[] = {{13, 0.1}};
    const BandTails tails = bandTails(digit, chance.band);
    double atMostFour = 0.0;
    double choose = 1.0;
    for (int k = 0; k <= 4; ++k) {
        atMostFour += choose * std::pow(0.1, k) * std::pow(0.9, 13 - k);
        // Steps from C(13, k) to C(13, k + 1): 1, 13, 78, 286, 715.
        choose = choose * (13 - k) / (k + 1);
    }
    EXPECT_EQ(tails.below, 0.0);
    EXPECT_NEAR(tails.above, 1.0 - atMostFour, 1e-15);
    EXPECT_EQ(bandTailsText(tails), "下に外れる確率 0.00%、上に外れる確率 0.65%");

    // Two groups against every outcome of their 7 trials.
    const Trials groups[] = {{3, 0.2}, {4, 0.5}};
    const Band band{1, 3};
    double below = 0.0;
    double above = 0.0;
    // Bits 0 to 2 are the trials of the first group and bits 3 to 6 those of the second, so the
    // 2^7 masks are all outcomes.
    for (unsigned mask = 0; mask < 128; ++mask) {
        double p = 1.0;
        for (int i = 0; i < 7; ++i) {
            const double chance = i < 3 ? 0.2 : 0.5;
            p *= (mask >> i) & 1U ? chance : 1.0 - chance;
        }
        const int hits = std::popcount(mask);
        below += hits < band.low ? p : 0.0;
        above += hits > band.high ? p : 0.0;
    }
    const BandTails two = bandTails(groups, band);
    EXPECT_NEAR(two.below, below, 1e-15);
    EXPECT_NEAR(two.above, above, 1e-15);
}

// The mean gap averaged over every way a digit can appear in n drawings.
double meanGapByEnumeration(int n) {
    // n must be at least 2, or no mask counts and the result is 0 / 0, and below 32 for the shift.
    double sum = 0.0;
    double twice = 0.0;
    for (unsigned mask = 0; mask < (1U << n); ++mask) {
        const int k = std::popcount(mask);
        if (k < 2) {
            continue;
        }
        const double p = std::pow(0.1, k) * std::pow(0.9, n - k);
        const int first = std::countr_zero(mask);
        const int last = 31 - std::countl_zero(mask);
        // The k - 1 gaps add up to last - first: hits at 0, 3 and 5 give 5 / 2 = 2.5. Dividing by
        // twice at the end averages over the ranges with two or more hits.
        sum += p * (last - first) / (k - 1);
        twice += p;
    }
    return sum / twice;
}

TEST(ShortRanges, ExpectedMeanGapHoldsForTheRange) {
    for (int n : {2, 3, 5, 13, 16}) {
        EXPECT_NEAR(*expectedMeanGap(n), meanGapByEnumeration(n), 1e-10) << n;
    }
    // Long gaps do not fit into a short range, so the mean stays well below 10.
    EXPECT_NEAR(*expectedMeanGap(13), 4.182, 0.001);
    EXPECT_NEAR(*expectedMeanGap(30), 7.490, 0.001);
    EXPECT_NEAR(*expectedMeanGap(5000), 10.0, 0.01);  // long ranges: 1/p
    EXPECT_FALSE(expectedMeanGap(1));
    EXPECT_FALSE(expectedMeanGap(0));
    EXPECT_EQ(expectedMeanGapText(13),
              "13 回の範囲で 2 回以上出た数字の間隔の平均は、公正な抽選で平均 4.18 回");
    EXPECT_EQ(expectedMeanGapText(1), "");
}

}  // namespace
}  // namespace tevora
