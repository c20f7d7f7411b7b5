#pragma once

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "analysis/payouts.h"
#include "prediction/backtest.h"
#include "store/draw_record.h"
#include "store/notice.h"
#include "store/prediction_record.h"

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
    std::array<MethodRecord, 4> methods;  // in the order of kContinuousOrder
};

// Scores a method's candidates in targets against their winning numbers (history[d - 1] is
// drawing d) as the backtest counts hits, chances and p-values. A target whose winning number has
// a digit outside 0..9 takes no part.
MethodRecord scoreMethod(PredictionRun method, std::span<const BacktestTarget> targets,
                         std::span<const DrawRecord> history);

// Every method scored over all targets.
RecordReport scoreTargets(int from, int to, std::vector<BacktestTarget> targets,
                          std::span<const DrawRecord> history);

// The hits a chart follows.
enum class HitKind { Straight, Box, Columns };

// After each target: the hits so far minus what chance gives, and the band that chance alone
// keeps the difference in with 95 % (from the 2.5 % to the 97.5 % point of its exact law).
struct ExcessPoint {
    int target = 0;
    double excess = 0.0;
    double low = 0.0;
    double high = 0.0;
};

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
    std::optional<Notice> notice;
    bool fileFailure = false;
};

RecordInputs readRecordInputs(const std::filesystem::path& folder);

struct RecordRunOptions {
    int threads = 0;  // 0: one per core
    // Asked between pieces of 16 targets; the run stops soon after it turns true.
    const std::atomic<bool>* cancel = nullptr;
    // Called on the calling thread with the targets done so far.
    std::function<void(int done, int total)> progress;
};

struct RecordOutcome {
    std::optional<RecordReport> report;  // empty when refused or cancelled
    std::optional<Notice> notice;
    bool fileFailure = false;
    bool cancelled = false;
};

// The backtest of targets from..to (defaults: kFirstSearchableTarget and the last drawing) with
// money, in small pieces over threads so that it can be cancelled; the same predictions as
// backtest().
RecordOutcome recordBacktest(std::span<const DrawRecord> history, std::optional<int> from,
                             std::optional<int> to, const RecordRunOptions& options = {});

// recordBacktest over the history file of folder.
RecordOutcome runRecordBacktest(const std::filesystem::path& folder, std::optional<int> from,
                                std::optional<int> to, const RecordRunOptions& options = {});

}  // namespace tevora
