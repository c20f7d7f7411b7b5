#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "prediction/approx_search.h"
#include "prediction/continuous_prediction.h"
#include "store/app_state.h"
#include "store/draw_record.h"
#include "store/game.h"
#include "store/notice.h"
#include "store/prediction_record.h"

namespace tevora {

// The candidates of the four methods for one target, as "連続予想" leaves them in the set.
struct BacktestTarget {
    int target = 0;
    PredictionSet candidates{};
};

// One method's candidates against one winning number, and the chances that a winning number
// drawn at random would have reached against the same candidates. Fixed arrays only: the
// backtest keeps one for every target and method.
struct CandidateComparison {
    bool evaluated = false;  // false when the winning number is not a whole drawing
    bool straight = false;
    bool box = false;              // same digits in another order, and no straight hit
    std::array<bool, 4> column{};  // by column, highest first; N3 uses three
    int8_t columns = 3;
    std::array<int8_t, 4> candidates{};  // distinct digit candidates of each column
    int16_t combinations = 0;            // distinct combinations of digits
    int16_t boxNumbers = 0;              // winning numbers that would be box hits
    int16_t boxTickets = 0;              // combinations that can be bought as box
    int16_t boxTicketHits = 0;           // of those, the ones with the winning number's digits
    int8_t winningOrders = 0;            // distinct orders of the winning number's digits

    double straightChance() const { return combinations / static_cast<double>(numbers()); }
    double boxChance() const { return boxNumbers / static_cast<double>(numbers()); }
    double columnChance(std::size_t column) const { return candidates[column] / 10.0; }
    int numbers() const { return columns == 3 ? 1000 : 10000; }
};

// Compares the method's block of set with the game's winning number in winning. A candidate
// that is not a digit takes part in no combination.
CandidateComparison compareCandidates(const PredictionSet& set, PredictionRun method,
                                      const DrawRecord& winning);

// The distinct digit candidates of each column of the method's block of set.
ColumnCandidates columnCandidates(const PredictionSet& set, PredictionRun method);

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
    // One-sided exact p-values, P(as many hits or more) under those chances.
    double straightPValue = 1.0;
    double boxPValue = 1.0;
    std::array<double, 4> columnPValue{};

    bool operator==(const MethodSummary&) const = default;
};

// The figures of one method over the targets; history[d - 1] is drawing d and holds every target.
MethodSummary summarizeMethod(PredictionRun method, std::span<const BacktestTarget> targets,
                              std::span<const DrawRecord> history);

// The figures of one method from its comparisons, one per target.
MethodSummary summarizeComparisons(PredictionRun method,
                                   std::span<const CandidateComparison> comparisons);

// Each method's comparison with every target, in the order of kContinuousOrder.
using MethodComparisons = std::array<std::vector<CandidateComparison>, 4>;

struct BacktestReport {
    int from = 0;
    int to = 0;
    std::vector<BacktestTarget> targets;   // the whole drawings of from..to, in order
    MethodComparisons comparisons;         // [method][i] compares targets[i]
    std::array<MethodSummary, 4> methods;  // in the order of kContinuousOrder
    int skipped = 0;                       // missing or damaged drawings of from..to
    bool cancelled = false;                // then nothing else is filled in
};

struct BacktestOptions {
    int threads = 0;  // 0: one per processor the process may run on
    // Called on the calling thread with the targets done so far, after pieces and at the end.
    std::function<void(int done, int total)> progress;
    // Asked between pieces of targets; the run stops soon after it turns true.
    const std::atomic<bool>* cancel = nullptr;
    // False leaves the report's methods without their figures, for a caller that summarizes
    // another range of the comparisons.
    bool summarize = true;
};

// The backtest of targets from..to over history (history[d - 1] is drawing d): for each target
// the four predictions "連続予想" makes for it from the drawings before it, nothing stored, and
// their comparison with its winning numbers. A missing or damaged drawing is no target; it stays
// in the history the predictions read, as "連続予想" reads it. Needs kFirstSearchableTarget <=
// from <= to <= history.size(); the result does not depend on the number of threads.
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

}  // namespace tevora
