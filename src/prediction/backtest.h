#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "prediction/approx_search.h"
#include "prediction/continuous_prediction.h"
#include "store/app_state.h"
#include "store/draw_record.h"
#include "store/notice.h"
#include "store/prediction_record.h"

namespace tevora {

// The candidates of the four methods for one target, as "連続予想" leaves them in the set.
struct BacktestTarget {
    int target = 0;
    PredictionSet candidates{};
};

// One method's candidates against one winning number, and the chances that a winning number
// drawn at random would have reached against the same candidates.
struct CandidateComparison {
    bool evaluated = false;  // false when the winning number has a digit outside 0..9
    bool straight = false;
    bool box = false;                 // same digits in another order, and no straight hit
    std::array<bool, 4> column{};     // by column, highest first; N3 uses three
    int combinations = 0;             // distinct combinations of digits
    int boxNumbers = 0;               // winning numbers that would be box hits
    std::array<int, 4> candidates{};  // distinct digit candidates of each column
    double straightChance = 0.0;
    double boxChance = 0.0;
    std::array<double, 4> columnChance{};
};

// Compares the method's block of set with the game's winning number in winning. A candidate
// that is not a digit takes part in no combination.
CandidateComparison compareCandidates(const PredictionSet& set, PredictionRun method,
                                      const DrawRecord& winning);

// The figures of one method over the targets.
struct MethodSummary {
    PredictionRun method = PredictionRun::N3Approx;
    int columns = 3;
    int targets = 0;  // targets evaluated
    int straightHits = 0;
    int boxHits = 0;
    std::array<int, 4> columnHits{};
    // The counts that random winning numbers would reach on average.
    double expectedStraight = 0.0;
    double expectedBox = 0.0;
    std::array<double, 4> expectedColumn{};
    // Two-sided exact p-values of the hit counts against those chances.
    double straightPValue = 1.0;
    double boxPValue = 1.0;
    std::array<double, 4> columnPValue{};

    bool operator==(const MethodSummary&) const = default;
};

// The figures of one method over the targets; history[d - 1] is drawing d and holds every target.
MethodSummary summarizeMethod(PredictionRun method, std::span<const BacktestTarget> targets,
                              std::span<const DrawRecord> history);

struct BacktestReport {
    int from = 0;
    int to = 0;
    std::vector<BacktestTarget> targets;   // from..to in order
    std::array<MethodSummary, 4> methods;  // in the order of kContinuousOrder
};

struct BacktestOptions {
    int threads = 0;  // 0: one per core
    // Called on the calling thread with the targets done so far, now and then and at the end.
    std::function<void(int done, int total)> progress;
};

// The backtest of targets from..to over history (history[d - 1] is drawing d): for each target
// the four predictions "連続予想" makes for it from the drawings before it, nothing stored, and
// their comparison with its winning numbers. Needs kFirstSearchableTarget <= from <= to <=
// history.size(); the result does not depend on the number of threads.
BacktestReport backtest(std::span<const DrawRecord> history, int from, int to,
                        const BacktestOptions& options = {});

struct BacktestOutcome {
    std::optional<BacktestReport> report;
    std::optional<Notice> notice;  // the "注意" message when the range or the file is unusable
};

// The targets of a backtest over a history of last drawings: from defaults to
// kFirstSearchableTarget, to to the last drawing. The "注意" message when too few drawings are
// registered or the range does not fit them.
struct BacktestRange {
    int from = 0;
    int to = 0;
    std::optional<Notice> notice;
};
BacktestRange backtestRange(int last, std::optional<int> from, std::optional<int> to);

// The backtest over the history file of state's folder; from defaults to kFirstSearchableTarget,
// to to the last registered drawing.
BacktestOutcome runBacktest(const AppState& state, std::optional<int> from, std::optional<int> to,
                            const BacktestOptions& options = {});

// The two-sided exact p-value of observed successes among independent trials with the given
// chances (Poisson-binomial): the probability of every count no more likely than observed.
double twoSidedPValue(std::span<const double> chances, int observed);

}  // namespace tevora
