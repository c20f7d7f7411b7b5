/*
 * Scores predictions against winning numbers and assembles the result into a record of hits, money
 * and evidence, or into a chart series. A backtest record starts from the files read by
 * readRecordInputs; recordBacktest then runs or reuses one backtest of the whole history, cuts the
 * wanted range out of it, and recordOf adds the money. scoreMethod and the excessSeries overload
 * that takes the history compare the candidates themselves. Targets and comparisons are parallel
 * lists throughout, so whatever cuts one must cut the other alike.
 */
#include "record/method_record.h"

#include <algorithm>

#include "distribution/count_distribution.h"
#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/platform.h"

namespace tevora {

namespace {

// Drawing 1 sits at index 0. The target must lie in 1..history.size().
const DrawRecord& winningOf(std::span<const DrawRecord> history, int target) {
    return history[static_cast<std::size_t>(target - 1)];
}

// A comparison that was not evaluated adds zero, so callers need not filter the list first.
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
    return scoreComparisons(method, comparisons);
}

MethodRecord scoreComparisons(PredictionRun method,
                              std::span<const CandidateComparison> comparisons) {
    return {summarizeComparisons(method, comparisons), moneyOver(method, comparisons)};
}

RecordReport recordOf(BacktestReport backtest) {
    RecordReport report;
    report.from = backtest.from;
    report.to = backtest.to;
    report.targets = std::move(backtest.targets);
    report.comparisons = std::move(backtest.comparisons);
    report.skipped = backtest.skipped;
    // The money is computed from report.comparisons because backtest.comparisons has already been
    // moved from. The early period and the evidence keep their defaults here; recordBacktest fills
    // them in afterwards.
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
        // Drawings left out add to none of the three lists, so series, trials and expectedSoFar
        // share one index. That index can fall behind n, which is why the target is taken from
        // targets[n].
        if (!c.evaluated) {
            continue;
        }
        DrawingTrials drawing;
        // One trial adds its outcome to the hits and its chance to the expectation, whether it hit
        // or not. With three columns at chance 0.1 each and one hit, a drawing raises the excess
        // by 1 - 0.3 = 0.7.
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
    // The boundary is computed once over the complete list of trials, so the band can only be
    // filled in after the loop above.
    const std::vector<std::optional<int>> boundary =
        evidenceBoundary(static_cast<EvidenceKind>(kind), trials);
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (boundary[i]) {
            // The boundary is a count of hits while the chart shows hits minus expectation, so the
            // same expectation is subtracted. A boundary of 9 hits where 4.5 are expected puts the
            // edge at 4.5.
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

// The range starts at 0 to 0 and only widens, which keeps zero inside it; an empty series gives 0
// to 0.
ExcessRange excessRange(std::span<const ExcessPoint> points) {
    ExcessRange range;
    for (const ExcessPoint& p : points) {
        range.low = std::min({range.low, p.low, p.excess});
        range.high = std::max({range.high, p.high, p.excess});
    }
    return range;
}

// On failure the notice is set and the lists may be empty or partly filled, so callers must look
// at the notice before using them.
RecordInputs readRecordInputs(const std::filesystem::path& folder,
                              std::chrono::milliseconds lockWait) {
    RecordInputs inputs;
    // Taken before any file is opened and kept in scope until the return, so the history, the
    // predictions and the marks are read under the same lock.
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared, lockWait);
    if (!lock.held()) {
        inputs.notice = lock.failure().value_or(lockBusyNotice());
        inputs.fileFailure = true;
        return inputs;
    }
    auto fail = [&inputs](Notice notice) {
        inputs.notice = std::move(notice);
        inputs.fileFailure = true;
        // inputs is captured by reference, so without the move the lists read so far would be
        // copied into the result.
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
        // Records are numbered from 1 and the list from 0. One failed read gives up the whole
        // result.
        if (!predictions.read(static_cast<long long>(n) + 1, inputs.predictions[n])) {
            return fail(fileReadFailure(predictions.path()));
        }
    }
    inputs.timings = storeTimings(readStoreMarks(folder), inputs.predictions);
    return inputs;
}

// When the p-value is too high only found is cleared; the other fields keep what the scan gave, so
// callers must check found before using until.
EarlyPeriod clearEarlyPeriod(const BacktestReport& whole) {
    EarlyPeriod early = earlyPeriodOf(whole.targets, whole.comparisons);
    if (early.pValue > kEarlyPeriodLevel) {
        early.found = false;
    }
    return early;
}

// The result is capped at last, so a period reaching the end of the history still gives an
// existing drawing: until 500 with last 500 gives 500, not 501.
int firstTargetAfter(const EarlyPeriod& early, int last) {
    return early.found ? std::min(early.until + 1, last) : kFirstSearchableTarget;
}

// Each byte is mixed in before the multiplication, so the order of records matters as well as
// their content. A corrected or added drawing therefore changes the digest, and a kept backtest is
// no longer matched.
uint64_t historyDigest(std::span<const DrawRecord> history) {
    uint64_t hash = 14695981039346656037ull;
    for (const DrawRecord& record : history) {
        for (const uint8_t byte : encodeDrawRecord(record)) {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
    }
    return hash;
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
    BacktestMemory kept;
    // Without a memory from the caller the run lives in the local kept, whose whole is empty, so
    // holds is false whatever the digest and hashing the history can be skipped.
    BacktestMemory& held = options.memory != nullptr ? *options.memory : kept;
    const uint64_t digest = options.memory != nullptr ? historyDigest(history) : 0;
    if (!held.holds(digest)) {
        // Only the range's figures are shown.
        BacktestOptions whole = options;
        whole.summarize = false;
        auto run = std::make_shared<BacktestReport>(
            backtest(history, kFirstSearchableTarget, last, whole));
        // Returning before held is assigned leaves an earlier kept run intact and never stores a
        // partial one.
        if (run->cancelled) {
            outcome.cancelled = true;
            return outcome;
        }
        const EarlyPeriod found = clearEarlyPeriod(*run);
        held = {digest, std::move(run), found};
    }
    const BacktestReport& whole = *held.whole;
    const EarlyPeriod early = held.early;
    int first = range.from;
    // A from given by the caller is used even inside the early period, and latest is then ignored.
    // Otherwise the later of the two starts wins: with to 600, latest 100 and an early period
    // until 300, first is max(301, 501) = 501. A start beyond range.to falls back to
    // kFirstSearchableTarget.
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
    // The verdict starts at a fixed target whatever the range, so that no range chosen after
    // looking can pick its evidence.
    std::size_t evidenceFirst = whole.targets.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < whole.targets.size(); ++i) {
        const int target = whole.targets[i].target;
        // Targets are in ascending order, so the first one past the range ends the scan.
        if (target > range.to) {
            break;
        }
        end = i + 1;
        // Set once, at the first target after the early period, and before the check against
        // first. With until 300 and a range of 500..600, the evidence starts after 300 while the
        // report starts at 500.
        if (evidenceFirst == whole.targets.size() && (!early.found || target > early.until)) {
            evidenceFirst = i;
        }
        if (target < first) {
            continue;
        }
        report.targets.push_back(whole.targets[i]);
        for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
            report.comparisons[m].push_back(whole.comparisons[m][i]);
        }
    }
    // Drawings of the range without a target: 101..200 with 97 targets gives 3 skipped.
    report.skipped = range.to - first + 1 - static_cast<int>(report.targets.size());
    // If the range ends inside the early period, evidenceFirst is still the list's size and
    // exceeds end. The max then makes the count 0 instead of letting the unsigned subtraction
    // wrap.
    const std::size_t counted = std::max(end, evidenceFirst) - evidenceFirst;
    std::array<std::span<const CandidateComparison>, 4> compared;
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        compared[m] = std::span(whole.comparisons[m]).subspan(evidenceFirst, counted);
    }
    // The four methods' figures and the verdict, side by side.
    Evidence evidence;
    const int methods = static_cast<int>(kContinuousOrder.size());
    // Each task writes only its own slot of report.methods, and the extra last task only evidence,
    // so they share no written data. The report may be moved from only once runTasks has returned.
    runTasks(methods + 1, options.threads, [&](int task) {
        if (task == methods) {
            evidence = backtestEvidence(std::span(whole.targets).subspan(evidenceFirst, counted),
                                        compared);
            return;
        }
        const auto m = static_cast<std::size_t>(task);
        report.methods[m] = summarizeComparisons(kContinuousOrder[m], report.comparisons[m]);
    });
    // recordOf builds a new report, so early and evidence have to be set after it.
    outcome.report = recordOf(std::move(report));
    outcome.report->early = early;
    outcome.report->evidence = evidence;
    return outcome;
}

RecordOutcome runRecordBacktest(const std::filesystem::path& folder, std::optional<int> from,
                                std::optional<int> to, const RecordRunOptions& options) {
    // This reads the prediction file too, so a failure there refuses the backtest although only
    // the history is passed on.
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
