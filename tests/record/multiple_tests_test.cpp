#include "record/multiple_tests.h"
#include "distribution/count_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tevora {
namespace {

TEST(MultipleTests, HolmAdjustmentByHand) {
    struct Case {
        const char* name;
        std::vector<double> p;
        std::vector<double> adjusted;
    };
    // Four values, first case: sorted, 0.005 x 4 = 0.02, 0.01 x 3 = 0.03, 0.03 x 2 = 0.06, and
    // 0.04 x 1 is raised to the 0.06 before it. Results come back in input order.
    const Case cases[] = {
        {"step-down, kept monotone", {0.01, 0.04, 0.03, 0.005}, {0.03, 0.06, 0.06, 0.02}},
        {"capped at 1", {0.5, 0.6}, {1.0, 1.0}},
        {"ties", {0.02, 0.02, 0.5}, {0.06, 0.06, 0.5}},
        {"one", {0.3}, {0.3}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> adjusted = holmAdjusted(c.p);
        ASSERT_EQ(adjusted.size(), c.adjusted.size()) << c.name;
        for (std::size_t i = 0; i < adjusted.size(); ++i) {
            EXPECT_DOUBLE_EQ(adjusted[i], c.adjusted[i]) << c.name << " " << i;
        }
    }
}

TEST(MultipleTests, OneSidedPValueByHand) {
    struct Case {
        const char* name;
        std::vector<double> chances;
        int observed;
        double p;
    };
    const Case cases[] = {
        {"none observed", {0.1, 0.2}, 0, 1.0},
        {"at least one", {0.1, 0.2}, 1, 1.0 - 0.9 * 0.8},
        {"both", {0.1, 0.2}, 2, 0.02},
        {"more than the trials", {0.1, 0.2}, 3, 0.0},
        {"half of three", {0.5, 0.5, 0.5}, 2, 0.5},
        {"no trials", {}, 0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CountDistribution::ofTrials(c.chances).atLeastPValue(c.observed), c.p, 1e-15)
            << c.name;
    }
    // A far tail keeps its digits: all 30 of chance 1/100.
    const std::vector<double> rare(30, 0.01);
    // Compared as a ratio, because against 1e-60 an absolute tolerance would accept 0, which is
    // what 1 - P(X < 30) could round to.
    EXPECT_NEAR(CountDistribution::ofTrials(rare).atLeastPValue(30) / 1e-60, 1.0, 1e-12);
    // P(X >= 29) = 30 x 0.01^29 x 0.99 + 0.01^30.
    EXPECT_NEAR(CountDistribution::ofTrials(rare).atLeastPValue(29) /
                    (30 * std::pow(0.01, 29) * 0.99 + 1e-60),
                1.0, 1e-12);
}

}  // namespace
}  // namespace tevora
