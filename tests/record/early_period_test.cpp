#include "record/early_period.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "prediction/prediction_runs.h"
#include "store/prediction_record.h"

namespace tevora {
namespace {

// Targets 1..n of 14 column trials each, hitting with before until target change and after from
// then on.
std::vector<TargetHits> sequence(int n, int change, double before, double after, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<TargetHits> targets;
    for (int t = 1; t <= n; ++t) {
        std::binomial_distribution<int> hits(14, t <= change ? before : after);
        targets.push_back({t, hits(rng), 14});
    }
    return targets;
}

TEST(EarlyPeriod, SharpChangeByHand) {
    // Three targets that hit every column, then seven that hit none: the split is after the
    // third, and given 42 hits among 140 trials the first 42 trials hold them all with chance
    // 1 / C(140, 42); twice that for two sides, nine times for nine splits.
    std::vector<TargetHits> targets;
    for (int t = 1; t <= 10; ++t) {
        targets.push_back({t + 20, t <= 3 ? 14 : 0, 14});
    }
    double choose = 1.0;
    for (int i = 1; i <= 42; ++i) {
        choose = choose * (98 + i) / i;
    }
    const EarlyPeriod e = findChangePoint(targets);
    ASSERT_TRUE(e.found);
    EXPECT_EQ(e.until, 23);
    EXPECT_EQ(e.rateBefore, 1.0);
    EXPECT_EQ(e.rateAfter, 0.0);
    EXPECT_NEAR(e.pValue / (9 * 2 / choose), 1.0, 1e-9);
}

TEST(EarlyPeriod, FindsAKnownChange) {
    struct Case {
        const char* name;
        int n, change;
        double before, after;
    };
    const Case cases[] = {
        {"better early", 600, 250, 0.3, 0.2},
        {"worse early", 400, 120, 0.12, 0.2},
        {"short early period", 500, 40, 0.4, 0.2},
    };
    for (const Case& c : cases) {
        const EarlyPeriod e = findChangePoint(sequence(c.n, c.change, c.before, c.after, 5));
        ASSERT_TRUE(e.found) << c.name;
        EXPECT_NEAR(e.until, c.change, 15) << c.name;
        EXPECT_NEAR(e.rateBefore, c.before, 0.05) << c.name;
        EXPECT_NEAR(e.rateAfter, c.after, 0.02) << c.name;
        EXPECT_LT(e.pValue, 1e-6) << c.name;
    }
}

TEST(EarlyPeriod, NoChangeIsRarelyCalledOne) {
    // One rate throughout: the scan's p-value is at most 0.05 in at most 5 % of runs.
    int called = 0;
    constexpr int kRuns = 300;
    for (int run = 0; run < kRuns; ++run) {
        const EarlyPeriod e = findChangePoint(sequence(150, 0, 0.2, 0.2, 100 + run));
        called += e.pValue <= 0.05 ? 1 : 0;
    }
    EXPECT_LE(called, kRuns * 5 / 100);
}

TEST(EarlyPeriod, TargetsWithoutTrialsTakeNoPart) {
    EXPECT_FALSE(findChangePoint({}).found);
    const std::vector<TargetHits> one = {{5, 3, 14}, {6, 0, 0}};
    EXPECT_FALSE(findChangePoint(one).found);
    // The split cannot fall on a target without trials.
    const std::vector<TargetHits> gap = {{1, 14, 14}, {2, 14, 14}, {3, 0, 0}, {4, 0, 14}};
    const EarlyPeriod e = findChangePoint(gap);
    EXPECT_EQ(e.until, 2);
    EXPECT_EQ(e.rateBefore, 1.0);
}

TEST(EarlyPeriod, ColumnHitsCountEveryMethodsColumnsWithCandidates) {
    PredictionSet set = resetPredictionRecord(1).candidates;
    // 予想３－１: hundreds 1/2, tens 3, ones 5/6; 予想４－２: thousands 0 only.
    const std::string n3 = "123356";
    for (std::size_t c = 0; c < 3; ++c) {
        set[kN3ApproxBlock + c] = n3[2 * c];
        set[kN3ApproxBlock + 3 + c] = n3[2 * c + 1];
    }
    set[kN4AccumBlock] = '0';
    DrawRecord winning;
    winning.n3Digit = {2, 4, 5};
    winning.n4Digit = {0, 0, 0, 0};
    std::vector<DrawRecord> history(9);
    history[8] = winning;
    const std::vector<BacktestTarget> targets = {{9, set}};
    const std::vector<TargetHits> hits = columnHits(targets, history);
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0].target, 9);
    EXPECT_EQ(hits[0].trials, 4);
    EXPECT_EQ(hits[0].hits, 3);
}

}  // namespace
}  // namespace tevora
