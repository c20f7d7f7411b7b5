#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "prediction/backtest.h"
#include "record/early_period.h"
#include "record/evidence.h"
#include "record/payouts.h"
#include "store/draw_record.h"
#include "store/history_lock.h"
#include "store/notice.h"
#include "store/prediction_record.h"
#include "store/store_marks.h"

namespace tevora {

// How one method did over a run of drawings: the backtest's figures and the
// money at theoretical payouts.
struct MethodRecord {
    MethodSummary summary;
    MethodMoney money;

    bool operator==(const MethodRecord&) const = default;
};

struct RecordReport {
    int from = 0;
    int to = 0;
    std::vector<BacktestTarget> targets;  // the drawings that count, in order
    MethodComparisons comparisons;        // [method][i] compares targets[i]
    std::array<MethodRecord, 4> methods;  // in the order of kContinuousOrder
    int skipped = 0;                      // missing or damaged drawings of from..to
    // Where the methods' column hits change over the whole history; only a change that chance
    // explains poorly (found is false otherwise).
    EarlyPeriod early;
    // The verdict: for a backtest, over the targets from the one after the early period to the
    // range's last, whatever its first; for the live record, over its honest predictions.
    Evidence evidence;
    // The live record's stored predictions left out: stored after their drawing ("後から保存"),
    // or at a time no mark tells ("保存時期不明").
    int later = 0;
    int unknown = 0;

    bool includesEarly() const { return early.found && from <= early.until; }
};

// Scores a method's candidates in targets against their winning numbers (history[d - 1] is
// drawing d) as the backtest counts hits, chances and p-values. A target whose winning number has
// a digit outside 0..9 takes no part.
MethodRecord scoreMethod(PredictionRun method, std::span<const BacktestTarget> targets,
                         std::span<const DrawRecord> history);
// The same from the comparisons of its targets.
MethodRecord scoreComparisons(PredictionRun method,
                              std::span<const CandidateComparison> comparisons);

// The record of a finished backtest: its figures and the money of its comparisons.
RecordReport recordOf(BacktestReport backtest);

// The hits a chart follows.
enum class HitKind { Straight, Box, Columns };

// After each target: the hits so far minus what chance gives, and the band that chance explains:
// from 0 (what chance gives on average) up to the hits at which the evidence of the stream,
// counted from the first target, is sure to have reached 20. Under fair drawings the line touches
// that edge anywhere along the path with probability at most 5 %; a range that moves with each
// new drawing starts the count again, and looked at every evening touches it far more often.
// Before any count of hits could reach it the edge is unbounded and the band stays at 0.
struct ExcessPoint {
    int target = 0;
    double excess = 0.0;
    double low = 0.0;
    double high = 0.0;
    bool bounded = false;
};

// The series of one method from its comparisons (comparisons[i] compares targets[i]).
std::vector<ExcessPoint> excessSeries(HitKind kind, std::span<const BacktestTarget> targets,
                                      std::span<const CandidateComparison> comparisons);
std::vector<ExcessPoint> excessSeries(PredictionRun method, HitKind kind,
                                      std::span<const BacktestTarget> targets,
                                      std::span<const DrawRecord> history);

// The lowest and highest value a chart of the series shows: its line, its band and zero.
struct ExcessRange {
    double low = 0.0;
    double high = 0.0;
};

ExcessRange excessRange(std::span<const ExcessPoint> points);

// The files a record is made from, read once under the shared lock.
struct RecordInputs {
    std::vector<DrawRecord> history;            // drawings 1..n, at most kMaxDrawNo
    std::vector<PredictionRecord> predictions;  // records 1..m of the prediction file
    std::vector<StoreTiming> timings;           // when each of them was stored
    std::optional<Notice> notice;
    bool fileFailure = false;
};

RecordInputs readRecordInputs(const std::filesystem::path& folder,
                              std::chrono::milliseconds lockWait = kLockWait);

// The FNV-1a 64 digest of the history's records in their file layout.
uint64_t historyDigest(std::span<const DrawRecord> history);

// The backtest of a whole history and its early period, kept by a window or a page between its
// runs: a later run over the same history, whatever its range, predicts nothing again.
struct BacktestMemory {
    uint64_t digest = 0;
    std::shared_ptr<const BacktestReport> whole;  // targets kFirstSearchableTarget..last
    EarlyPeriod early;

    bool holds(uint64_t historyDigest) const { return whole && digest == historyDigest; }
};

// Threads, the cancel flag asked between pieces and progress on the calling thread, as the
// backtest takes them; and the memory of the window or page that runs the record, when it keeps
// one (read and written by the run).
struct RecordRunOptions : BacktestOptions {
    BacktestMemory* memory = nullptr;
};

struct RecordOutcome {
    std::optional<RecordReport> report;  // empty when refused or cancelled
    std::optional<Notice> notice;
    bool fileFailure = false;
    bool cancelled = false;
};

// The early period of a backtest of the whole history, when its change point is clear: the
// p-value of the scan at most kEarlyPeriodLevel.
inline constexpr double kEarlyPeriodLevel = 0.01;
EarlyPeriod clearEarlyPeriod(const BacktestReport& whole);

// The first target a range should start at by default: the one after the early period.
int firstTargetAfter(const EarlyPeriod& early, int last);

// The backtest of targets from..to (defaults: the first target after the early period and the
// last drawing) with its money, its early period and its evidence. The whole history is run so
// that the change point is found the same whatever the range; the options' memory, when given,
// supplies that run for the history it holds and keeps the one made otherwise.
// Without from, latest above 0 keeps at most that many drawings at the end of the range.
RecordOutcome recordBacktest(std::span<const DrawRecord> history, std::optional<int> from,
                             std::optional<int> to, const RecordRunOptions& options = {},
                             int latest = 0);

// recordBacktest over the history file of folder.
RecordOutcome runRecordBacktest(const std::filesystem::path& folder, std::optional<int> from,
                                std::optional<int> to, const RecordRunOptions& options = {});

}  // namespace tevora
