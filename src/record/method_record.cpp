#include "record/method_record.h"

#include <algorithm>

#include "distribution/count_distribution.h"
#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"

namespace tevora {

namespace {

const DrawRecord& winningOf(std::span<const DrawRecord> history, int target) {
    return history[static_cast<std::size_t>(target - 1)];
}

MethodMoney moneyOver(PredictionRun method, std::span<const CandidateComparison> comparisons) {
    MethodMoney money;
    const Game game = runInfo(method).game;
    for (const CandidateComparison& c : comparisons) {
        money += moneyOf(game, c);
    }
    return money;
}

}  // namespace

MethodRecord scoreMethod(PredictionRun method, std::span<const BacktestTarget> targets,
                         std::span<const DrawRecord> history) {
    std::vector<CandidateComparison> comparisons;
    comparisons.reserve(targets.size());
    for (const BacktestTarget& t : targets) {
        comparisons.push_back(
            compareCandidates(t.candidates, method, winningOf(history, t.target)));
    }
    return {summarizeComparisons(method, comparisons), moneyOver(method, comparisons)};
}

RecordReport recordOf(BacktestReport backtest) {
    RecordReport report;
    report.from = backtest.from;
    report.to = backtest.to;
    report.targets = std::move(backtest.targets);
    report.comparisons = std::move(backtest.comparisons);
    report.skipped = backtest.skipped;
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        report.methods[m] = {backtest.methods[m],
                             moneyOver(kContinuousOrder[m], report.comparisons[m])};
    }
    return report;
}

std::vector<ExcessPoint> excessSeries(HitKind kind, std::span<const BacktestTarget> targets,
                                      std::span<const CandidateComparison> comparisons) {
    std::vector<ExcessPoint> series;
    std::vector<DrawingTrials> trials;
    std::vector<double> expectedSoFar;
    int hits = 0;
    double expected = 0.0;
    for (std::size_t n = 0; n < comparisons.size(); ++n) {
        const CandidateComparison& c = comparisons[n];
        if (!c.evaluated) {
            continue;
        }
        DrawingTrials drawing;
        auto trial = [&](bool hit, double chance) {
            hits += hit ? 1 : 0;
            expected += chance;
            drawing.chance[static_cast<std::size_t>(drawing.count++)] = chance;
        };
        switch (kind) {
            case HitKind::Straight:
                trial(c.straight, c.straightChance());
                break;
            case HitKind::Box:
                trial(c.box, c.boxChance());
                break;
            case HitKind::Columns:
                for (int p = 0; p < c.columns; ++p) {
                    const auto i = static_cast<std::size_t>(p);
                    trial(c.column[i], c.columnChance(i));
                }
                break;
        }
        trials.push_back(drawing);
        expectedSoFar.push_back(expected);
        series.push_back({targets[n].target, hits - expected, 0.0, 0.0});
    }
    // The kinds of a chart are the streams of the evidence, in the same order.
    static_assert(static_cast<int>(HitKind::Box) == static_cast<int>(EvidenceKind::Box) &&
                  static_cast<int>(HitKind::Columns) == static_cast<int>(EvidenceKind::Columns));
    const std::vector<std::optional<int>> boundary =
        evidenceBoundary(static_cast<EvidenceKind>(kind), trials);
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (boundary[i]) {
            series[i].high = *boundary[i] - expectedSoFar[i];
            series[i].bounded = true;
        }
    }
    return series;
}

std::vector<ExcessPoint> excessSeries(PredictionRun method, HitKind kind,
                                      std::span<const BacktestTarget> targets,
                                      std::span<const DrawRecord> history) {
    std::vector<CandidateComparison> comparisons;
    for (const BacktestTarget& t : targets) {
        comparisons.push_back(
            compareCandidates(t.candidates, method, winningOf(history, t.target)));
    }
    return excessSeries(kind, targets, comparisons);
}

ExcessRange excessRange(std::span<const ExcessPoint> points) {
    ExcessRange range;
    for (const ExcessPoint& p : points) {
        range.low = std::min({range.low, p.low, p.excess});
        range.high = std::max({range.high, p.high, p.excess});
    }
    return range;
}

RecordInputs readRecordInputs(const std::filesystem::path& folder,
                              std::chrono::milliseconds lockWait) {
    RecordInputs inputs;
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared, lockWait);
    if (!lock.held()) {
        inputs.notice = lock.failure().value_or(lockBusyNotice());
        inputs.fileFailure = true;
        return inputs;
    }
    auto fail = [&inputs](Notice notice) {
        inputs.notice = std::move(notice);
        inputs.fileFailure = true;
        return std::move(inputs);
    };
    HistoryReading history = readWholeHistory(folder);
    if (history.failure) {
        return fail(*history.failure);
    }
    inputs.history = std::move(history.records);
    PredictionFile predictions(folder, OpenMode::Read);
    if (!predictions.isOpen()) {
        return fail(fileOpenFailure(predictions.path()));
    }
    inputs.predictions.resize(
        static_cast<std::size_t>(std::min(predictions.recordCount(), kMaxDrawNo)));
    for (std::size_t n = 0; n < inputs.predictions.size(); ++n) {
        if (!predictions.read(static_cast<long long>(n) + 1, inputs.predictions[n])) {
            return fail(fileReadFailure(predictions.path()));
        }
    }
    inputs.timings = storeTimings(readStoreMarks(folder), inputs.predictions);
    return inputs;
}

EarlyPeriod clearEarlyPeriod(std::span<const BacktestTarget> targets,
                             std::span<const DrawRecord> history) {
    EarlyPeriod early = earlyPeriodOf(targets, history);
    if (early.pValue > kEarlyPeriodLevel) {
        early.found = false;
    }
    return early;
}

int firstTargetAfter(const EarlyPeriod& early, int last) {
    return early.found ? std::min(early.until + 1, last) : kFirstSearchableTarget;
}

RecordOutcome recordBacktest(std::span<const DrawRecord> history, std::optional<int> from,
                             std::optional<int> to, const RecordRunOptions& options, int latest) {
    RecordOutcome outcome;
    const int last = static_cast<int>(history.size());
    const BacktestRange range = backtestRange(last, from, to);
    if (range.notice) {
        outcome.notice = range.notice;
        return outcome;
    }
    // Each target's predictions read only the drawings before it, so the whole run holds every
    // range's targets as a run of that range would find them.
    BacktestReport whole = backtest(history, kFirstSearchableTarget, last, options);
    if (whole.cancelled) {
        outcome.cancelled = true;
        return outcome;
    }
    const EarlyPeriod early = clearEarlyPeriod(whole.targets, history);
    int first = range.from;
    if (!from) {
        int after = firstTargetAfter(early, last);
        if (latest > 0) {
            after = std::max(after, range.to - latest + 1);
        }
        first = after <= range.to ? after : kFirstSearchableTarget;
    }
    BacktestReport report;
    report.from = first;
    report.to = range.to;
    std::vector<BacktestTarget> afterEarly;
    for (std::size_t i = 0; i < whole.targets.size(); ++i) {
        const int target = whole.targets[i].target;
        if (target > range.to) {
            break;
        }
        // The verdict starts at a fixed target whatever the range, so that no range chosen
        // after looking can pick its evidence.
        if (!early.found || target > early.until) {
            afterEarly.push_back(whole.targets[i]);
        }
        if (target < first) {
            continue;
        }
        report.targets.push_back(whole.targets[i]);
        for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
            report.comparisons[m].push_back(whole.comparisons[m][i]);
        }
    }
    report.skipped = range.to - first + 1 - static_cast<int>(report.targets.size());
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        report.methods[m] = summarizeComparisons(kContinuousOrder[m], report.comparisons[m]);
    }
    outcome.report = recordOf(std::move(report));
    outcome.report->early = early;
    outcome.report->evidence = backtestEvidence(afterEarly, history);
    return outcome;
}

RecordOutcome runRecordBacktest(const std::filesystem::path& folder, std::optional<int> from,
                                std::optional<int> to, const RecordRunOptions& options) {
    RecordInputs inputs = readRecordInputs(folder);
    if (inputs.notice) {
        RecordOutcome outcome;
        outcome.notice = inputs.notice;
        outcome.fileFailure = inputs.fileFailure;
        return outcome;
    }
    return recordBacktest(inputs.history, from, to, options);
}

}  // namespace tevora
