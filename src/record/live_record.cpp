/*
 * Scores stored predictions against the drawings they were made for, counting only those whose
 * timing is marked honest. runLiveRecord reads the folder's data, checks the requested range and
 * passes both to liveRecord, which walks the drawings once and feeds the methods' figures and the
 * running evidence together. liveEvidence makes the same walk for the evidence alone, and
 * nextTargetOdds looks one drawing past the history. Drawing n sits at index n - 1 of history,
 * predictions and timings alike.
 */
#include "record/live_record.h"

#include <algorithm>

#include "store/history_check.h"
#include "store/numbers.h"
#include "store/platform.h"

namespace tevora {

namespace {

// Judges a drawing together with the one before it; drawing 1 has none and gets an empty record
// instead. drawNo must lie within history.
bool isWhole(std::span<const DrawRecord> history, int drawNo) {
    const auto d = static_cast<std::size_t>(drawNo - 1);
    const DrawRecord previous = drawNo > 1 ? history[d - 1] : DrawRecord{};
    return drawingState(history[d], previous, drawNo) == DrawingState::Whole;
}

// timings may be shorter than the history: a drawing beyond its end counts as not honest.
bool storedHonestly(std::span<const StoreTiming> timings, int drawNo) {
    const auto d = static_cast<std::size_t>(drawNo - 1);
    return d < timings.size() && timings[d] == StoreTiming::Honest;
}

// The set with the method's block reset: a block that no run filled bets nothing.
PredictionSet withoutBlock(PredictionSet set, PredictionRun method) {
    const int block = runInfo(method).block;
    // Two characters for each digit of the game, so four digits make a block of 8.
    const int length = 2 * digitCount(runInfo(method).game);
    std::fill(set.begin() + block, set.begin() + block + length, '-');
    return set;
}

}  // namespace

// A single character other than a digit makes the whole block count as unfilled, so a partly
// written block is never scored.
bool blockIsWhole(const PredictionSet& set, PredictionRun method) {
    const int block = runInfo(method).block;
    const int length = 2 * digitCount(runInfo(method).game);
    return std::all_of(set.begin() + block, set.begin() + block + length,
                       [](char c) { return c >= '0' && c <= '9'; });
}

RecordReport liveRecord(std::span<const DrawRecord> history,
                        std::span<const PredictionRecord> predictions,
                        std::span<const StoreTiming> timings, int from, int to) {
    RecordReport report;
    // The smallest of the three bounds keeps every index valid: with to at 120, 100 drawings and
    // 101 predictions, the walk ends at 100.
    const int last =
        std::min({to, static_cast<int>(history.size()), static_cast<int>(predictions.size())});
    std::vector<BacktestTarget> targets;
    std::array<std::vector<CandidateComparison>, 4> byMethod;
    // Each honest prediction is compared once, for its method's figures and for the evidence,
    // which starts at the first of them whatever the range.
    EvidenceProcess evidence;
    for (int n = 1; n <= last; ++n) {
        if (!isWhole(history, n)) {
            continue;
        }
        const PredictionSet& set = predictions[static_cast<std::size_t>(n - 1)].candidates;
        if (!storedHonestly(timings, n)) {
            // Predictions that are not honest are only tallied, and only inside the range and with
            // at least one whole block.
            if (n >= from) {
                const bool stored =
                    std::any_of(kContinuousOrder.begin(), kContinuousOrder.end(),
                                [&set](PredictionRun method) { return blockIsWhole(set, method); });
                const auto d = static_cast<std::size_t>(n - 1);
                // Anything not marked Later, including a drawing past the end of timings, is
                // tallied as unknown.
                const bool later = d < timings.size() && timings[d] == StoreTiming::Later;
                (later ? report.later : report.unknown) += stored ? 1 : 0;
            }
            continue;
        }
        const DrawRecord& winning = history[static_cast<std::size_t>(n - 1)];
        std::array<CandidateComparison, 4> compared;
        bool counts = false;
        for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
            const PredictionRun method = kContinuousOrder[m];
            if (blockIsWhole(set, method)) {
                compared[m] = compareCandidates(set, method, winning);
                // The range limits the figures but not the evidence, so earlier comparisons are
                // still made and only kept out of byMethod.
                if (n >= from) {
                    byMethod[m].push_back(compared[m]);
                }
                counts = true;
            } else {
                // A partly filled block is blanked so that its stray digits cannot bet. The entry
                // is still needed, because the evidence takes four comparisons in the order of
                // kContinuousOrder.
                compared[m] = compareCandidates(withoutBlock(set, method), method, winning);
            }
        }
        // A drawing with no whole block is left out altogether, so it cannot become the first
        // drawing of the evidence.
        if (counts) {
            evidence.add(n, compared);
            if (n >= from) {
                // A target is listed when at least one method has a whole block, so byMethod[m]
                // can be shorter than targets and the two must not be paired by index.
                targets.push_back({n, set});
            }
        }
    }
    report.from = from;
    report.to = to;
    report.targets = std::move(targets);
    // Each task reads its own list and writes its own slot of report.methods, so the tasks need no
    // lock and may finish in any order.
    runTasks(static_cast<int>(kContinuousOrder.size()), 0, [&](int task) {
        const auto m = static_cast<std::size_t>(task);
        report.methods[m] = scoreComparisons(kContinuousOrder[m], byMethod[m]);
    });
    report.evidence = evidence.current();
    return report;
}

Evidence liveEvidence(std::span<const DrawRecord> history,
                      std::span<const PredictionRecord> predictions,
                      std::span<const StoreTiming> timings, int to) {
    const int last =
        std::min({to, static_cast<int>(history.size()), static_cast<int>(predictions.size())});
    EvidenceProcess process;
    for (int n = 1; n <= last; ++n) {
        if (!isWhole(history, n) || !storedHonestly(timings, n)) {
            continue;  // a drawing without an honest prediction bets nothing
        }
        // A copy, since the blocks that are not whole are blanked in it one after another while
        // the stored prediction stays as it is.
        PredictionSet set = predictions[static_cast<std::size_t>(n - 1)].candidates;
        bool any = false;
        for (PredictionRun method : kContinuousOrder) {
            if (blockIsWhole(set, method)) {
                any = true;
                continue;
            }
            set = withoutBlock(set, method);
        }
        if (any) {
            process.add({n, set, history[static_cast<std::size_t>(n - 1)]});
        }
    }
    return process.current();
}

RecordOutcome runLiveRecord(const std::filesystem::path& folder, std::optional<int> from,
                            std::optional<int> to) {
    RecordOutcome outcome;
    RecordInputs inputs = readRecordInputs(folder);
    if (inputs.notice) {
        outcome.notice = inputs.notice;
        outcome.fileFailure = inputs.fileFailure;
        return outcome;
    }
    const int last = static_cast<int>(inputs.history.size());
    const int first = from.value_or(1);
    const int lastTarget = to.value_or(last);
    // Checked before the range, as an empty history would otherwise be reported as a start outside
    // 1 to 0.
    if (last == 0) {
        outcome.notice = caution("抽選結果が登録されていません。");
        return outcome;
    }
    if (first < 1 || first > last) {
        outcome.notice =
            caution("開始抽選回は1から" + decimalText(last) + "の間で指定して下さい。");
        return outcome;
    }
    // Relies on first having passed its own check: with 100 drawings and a start of 40, the end
    // must lie from 40 to 100.
    if (lastTarget < first || lastTarget > last) {
        outcome.notice = caution("終了抽選回は" + decimalText(first) + "から" + decimalText(last) +
                                 "の間で指定して下さい。");
        return outcome;
    }
    outcome.report =
        liveRecord(inputs.history, inputs.predictions, inputs.timings, first, lastTarget);
    return outcome;
}

NextTargetOdds nextTargetOdds(std::span<const DrawRecord> history,
                              std::span<const PredictionRecord> predictions) {
    NextTargetOdds odds;
    odds.target = static_cast<int>(history.size()) + 1;
    // The odds need a prediction one past the history: 100 drawings require 101 predictions.
    // Otherwise only the target number is filled in.
    if (odds.target > static_cast<int>(predictions.size())) {
        return odds;
    }
    const PredictionSet& set = predictions[static_cast<std::size_t>(odds.target - 1)].candidates;
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        const PredictionRun method = kContinuousOrder[m];
        // A method without a whole block keeps its default odds. Timing plays no part here.
        if (blockIsWhole(set, method)) {
            odds.methods[m] = oddsOf(runInfo(method).game, methodCombinations(set, method));
        }
    }
    return odds;
}

}  // namespace tevora
