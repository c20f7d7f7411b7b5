#pragma once

#include <span>
#include <vector>

#include "prediction/backtest.h"
#include "store/draw_record.h"

namespace tevora {

// The column trials of one target: the four methods' columns together.
struct TargetHits {
    int target = 0;
    int hits = 0;
    int trials = 0;
};

// Where the hit rate of the columns changes. The place is the split of the targets that best
// explains them by one rate before and another after (the largest binomial likelihood ratio).
// The p-value asks how surprising so sharp a contrast is if every trial hit with one common
// chance throughout: then, given the total, the hits are a random choice among the trials, the
// hits before a split follow the hypergeometric law exactly, and its two-sided tail (twice the
// smaller side) is a p-value for that split; multiplied by the number of splits scanned it holds
// for the scan as a whole (Bonferroni), whichever split the data chose.
struct EarlyPeriod {
    bool found = false;  // false with fewer than two targets that have trials
    int until = 0;       // the last target before the change
    double rateBefore = 0.0;
    double rateAfter = 0.0;
    double pValue = 1.0;
};

EarlyPeriod findChangePoint(std::span<const TargetHits> targets);

// The column hits of the four methods at each target (history[d - 1] is drawing d); a target
// whose winning number has a digit outside 0..9 has no trials in that game, nor has a column
// without candidates.
std::vector<TargetHits> columnHits(std::span<const BacktestTarget> targets,
                                   std::span<const DrawRecord> history);

// The same from the backtest's comparisons: [method][i] compares targets[i].
std::vector<TargetHits> columnHits(std::span<const BacktestTarget> targets,
                                   const MethodComparisons& comparisons);

// The change point of a backtest's column hits.
EarlyPeriod earlyPeriodOf(std::span<const BacktestTarget> targets,
                          std::span<const DrawRecord> history);
EarlyPeriod earlyPeriodOf(std::span<const BacktestTarget> targets,
                          const MethodComparisons& comparisons);

}  // namespace tevora
