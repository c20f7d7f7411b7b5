/*
 * Runs the accumulation and approximation predictions for N3 and N4, either one at a time or as a
 * press of four runs under one exclusive lock. A press reads the history once into PressHistory,
 * and pressRun works on spans of it, handing the target text on from run to run. The runs share
 * the prediction set in AppState, from which label texts are composed and the stored record is
 * built. Records wait in predictionTable slots until writeStores writes them after the last run,
 * so the lock must be held from the reading to that write.
 */
#include "prediction/continuous_prediction.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "prediction/accumulation_common.h"
#include "prediction/approx_run.h"
#include "prediction/combination_text.h"
#include "prediction/point_ranking.h"
#include "prediction/prediction_data.h"
#include "prediction/prediction_refusal.h"
#include "prediction/transition_counters.h"
#include "store/data_files.h"
#include "store/history_check.h"
#include "store/history_lock.h"
#include "store/numbers.h"
#include "store/prediction_record.h"
#include "store/prediction_store.h"
#include "store/store_marks.h"

namespace tevora {

namespace {

bool isApprox(PredictionRun run) {
    return runInfo(run).method == PredictionMethod::Approx;
}

Game gameOf(PredictionRun run) {
    return runInfo(run).game;
}

}  // namespace

// The answer depends on state as well as on the text, so a press brings state.recordCount up to
// date before it asks.
bool predictionRunAccepted(const AppState& state, PredictionRun run, std::string_view txtkai) {
    return isApprox(run) ? !approxRunTarget(state, txtkai).notice
                         : !accumulationRefusal(state, txtkai);
}

namespace {

// A null lock selects the overloads that are given none. Both methods are poured into one outcome;
// an approximation run leaves the two grids empty.
PredictionRunOutcome singleRun(AppState& state, PredictionRun run, std::string_view txtkai,
                               const HistoryLock* lock) {
    PredictionRunOutcome outcome;
    if (isApprox(run)) {
        ApproxRunOutcome approx = lock ? runApproxPrediction(state, gameOf(run), txtkai, *lock)
                                       : runApproxPrediction(state, gameOf(run), txtkai);
        outcome.txtkai = std::move(approx.txtkai);
        for (auto& [label, text] : approx.labels) {
            outcome.labels.push_back({label, std::move(text)});
        }
        outcome.notice = std::move(approx.notice);
        return outcome;
    }
    AccumulationOutcome accum = lock ? runAccumulation(state, gameOf(run), txtkai, *lock)
                                     : runAccumulation(state, gameOf(run), txtkai);
    outcome.txtkai = std::string(txtkai);  // the accumulation analysis never changes the target
    outcome.labels = std::move(accum.labels);
    outcome.pointsGrid = std::move(accum.pointsGrid);
    outcome.rankGrid = std::move(accum.rankGrid);
    outcome.notice = std::move(accum.notice);
    return outcome;
}

}  // namespace

PredictionRunOutcome runPrediction(AppState& state, PredictionRun run, std::string_view txtkai) {
    return singleRun(state, run, txtkai, nullptr);
}

PredictionRunOutcome runPrediction(AppState& state, PredictionRun run, std::string_view txtkai,
                                   const HistoryLock& lock) {
    return singleRun(state, run, txtkai, &lock);
}

namespace {

// Drawings a target of a 16-bit number can reach back to.
constexpr int kLastReadable = 32766;

// The history as the four runs of one press read it: once, under the press's lock. Drawings past
// the end of the file are all-zero records, as a read of the file gives them.
class PressHistory {
  public:
    // A whole reading that failed is read again here, so that the press says what it says.
    PressHistory(const std::filesystem::path& folder, HistoryReading* reading) {
        // The records are moved out of the caller's reading, which must not be used for them
        // afterwards. The resize fits them to the record count, up to kLastReadable, while
        // recordCount_ keeps the full count: with 40000 records, 32766 stay in memory.
        if (reading != nullptr && !reading->failure) {
            recordCount_ = static_cast<int>(reading->recordCount);
            records_ = std::move(reading->records);
            records_.resize(static_cast<std::size_t>(std::min(recordCount_, kLastReadable)));
            return;
        }
        read(folder);
    }

    const std::optional<Notice>& failure() const { return failure_; }
    int recordCount() const { return recordCount_; }

    // Keeps drawings 1..last in their drawHistory slots, as every read of a run does; the second
    // game's run reads what the first one kept.
    void keepUpTo(AppState& state, int last) {
        const std::span<const DrawRecord> drawings = upTo(last);
        // Starting after kept_ saves the second run the work: with last at 100 the first run keeps
        // 1..100, and the second starts at 101 and keeps nothing. A smaller last leaves kept_ as
        // it is.
        for (int d = kept_ + 1; d <= last; ++d) {
            state.drawHistory.keep(d, drawings[static_cast<std::size_t>(d - 1)]);
        }
        kept_ = std::max(kept_, last);
    }

    // Drawings 1..last.
    std::span<const DrawRecord> upTo(int last) {
        // Growing the vector can move its records, so a span from an earlier call must not be used
        // after a call with a larger last. last must not be negative, as it is cast to an unsigned
        // size.
        if (records_.size() < static_cast<std::size_t>(last)) {
            records_.resize(static_cast<std::size_t>(last));
        }
        return std::span<const DrawRecord>(records_).first(static_cast<std::size_t>(last));
    }

  private:
    // Either the records are read or failure_ is set; callers ask failure() before they rely on
    // the records or the count.
    void read(const std::filesystem::path& folder) {
        HistoryFile file(folder, OpenMode::Read);
        if (!file.isOpen()) {
            failure_ = fileOpenFailure(file.path());
            return;
        }
        recordCount_ = file.recordCount();
        records_.resize(static_cast<std::size_t>(std::min(recordCount_, kLastReadable)));
        for (std::size_t d = 1; d <= records_.size(); ++d) {
            // One failed read drops what was read so far, so no run predicts from part of a
            // history. Drawing d stands at index d - 1.
            if (!file.read(static_cast<long long>(d), records_[d - 1])) {
                records_.clear();
                failure_ = fileReadFailure(file.path());
                return;
            }
        }
    }

    std::vector<DrawRecord> records_;
    std::optional<Notice> failure_;
    int recordCount_ = 0;
    int kept_ = 0;
};

// The texts come from the prediction set as it stands at the call, so a run must have finished
// changing the set before this is asked.
std::vector<LabelText> currentLabels(const AppState& state, PredictionRun run) {
    std::vector<LabelText> labels;
    for (int label : runInfo(run).labels) {
        labels.push_back({label, combinationText(state.predictionSet, label)});
    }
    return labels;
}

// One run of a press over the history read for it. The record it would store is kept in its
// predictionTable slot and its drawing number added to stores; the press writes them at its end.
PredictionRunOutcome pressRun(AppState& state, PredictionRun run, std::string_view txtkai,
                              PressHistory& history, std::vector<int>& stores) {
    PredictionRunOutcome outcome;
    outcome.txtkai = std::string(txtkai);
    int target = 0;
    if (isApprox(run)) {
        // The approximation may replace the target text, and the outcome carries the new text to
        // the runs that follow.
        const ApproxTarget approx = approxRunTarget(state, txtkai);
        outcome.txtkai = approx.txtkai;
        outcome.notice = approx.notice;
        target = approx.target;
    } else {
        // The target is checked against state.recordCount, not against the history object, so the
        // count must already be that of the file.
        const AccumulationTarget accumulation = accumulationTarget(state.recordCount, txtkai);
        outcome.notice = accumulation.refusal;
        target = accumulation.target;
    }
    if (outcome.notice) {
        // Neither game's half may keep another drawing's candidates.
        const bool approx = isApprox(run);
        clearRefusedHalf(state, approx ? PredictionMethod::Approx : PredictionMethod::Accumulation);
        // The labels of both games go back although the run is for one, because the clearing is by
        // method and not by game.
        for (PredictionRun shown :
             approx ? std::array{PredictionRun::N3Approx, PredictionRun::N4Approx}
                    : std::array{PredictionRun::N3Accum, PredictionRun::N4Accum}) {
            const std::vector<LabelText> texts = currentLabels(state, shown);
            outcome.labels.insert(outcome.labels.end(), texts.begin(), texts.end());
        }
        return outcome;
    }
    // The target is judged first, so a refused target gives its own notice even when the history
    // could not be read. Here the set is not cleared, and the labels repeat what it holds.
    if (history.failure()) {
        outcome.notice = history.failure();
        outcome.labels = currentLabels(state, run);
        return outcome;
    }
    // The target's own drawing takes no part, even if it is already registered: target 101 is
    // predicted from drawings 1..100.
    const int last = target - 1;
    const std::span<const DrawRecord> drawings = history.upTo(last);
    const Game game = gameOf(run);
    if (isApprox(run)) {
        // back() needs at least one drawing, so an accepted target must be 2 or more. Only this
        // last drawing goes to its slot here, and kept_ is not advanced, so a later keepUpTo still
        // keeps the whole range.
        state.drawHistory.keep(last, drawings.back());
        predictApprox(state, game, target, drawings);
        outcome.labels = currentLabels(state, run);
    } else {
        // The order matters: the tally and the sorting are given no drawings and work from what
        // the steps before them left in state.
        history.keepUpTo(state, last);
        countTransitionsIn(state, game, drawings);
        generatePredictionDataIn(state, game, drawings);
        outcome.pointsGrid = tallyPoints(state, game);
        pointRankingStep(state, game);
        RankSortOutcome sorted = sortRanks(state, game);
        outcome.rankGrid = std::move(sorted.rankGrid);
        outcome.labels = std::move(sorted.labels);
    }
    // The record is built after the run, so it holds the set with this run's candidates. A target
    // outside the drawing number range is still shown, but not stored.
    if (isDrawNoInRange(target)) {
        state.predictionTable.keep(
            target, storedPredictionRecord(target, state.predictionSet, state.scaledTransitions()));
        // Runs with the same target replace the same slot, so its number is listed once and the
        // file gets the record of the last of them.
        if (std::find(stores.begin(), stores.end(), target) == stores.end()) {
            stores.push_back(target);
        }
    }
    return outcome;
}

// The records of stores, as their slots now hold them, written to a prediction file that already
// holds a record, and made durable.
std::optional<Notice> writeStores(AppState& state, const std::vector<int>& stores,
                                  const HistoryLock& lock, const DrawFacts* facts) {
    // When no run left a record, the prediction file is not even opened.
    if (stores.empty()) {
        return std::nullopt;
    }
    PredictionFile file(state.dataFolder, lock);
    if (!file.isOpen()) {
        return fileOpenFailure(file.path(), true);
    }
    state.predictionCount = file.recordCount();
    // A prediction file without records is left that way, and the press gives no notice of it.
    if (state.predictionCount == 0) {
        return std::nullopt;
    }
    std::vector<StoredPrediction> stored;
    for (const int n : stores) {
        // The slot is dereferenced without a test; this relies on pressRun keeping a record in the
        // slot before it lists the number.
        stored.push_back({n, *state.predictionTable.slot(n)});
    }
    return writePredictionsThenMarks(file, state.dataFolder, lock, stored, state.now(), false,
                                     facts);
}

// The missing and damaged drawings before txtkai's target, named when there are any.
std::optional<Notice> unreadableHistoryNotice(PressHistory& history, std::string_view txtkai) {
    // Clamping keeps to drawings the file has: target 101 with 80 records checks 1..80, and a
    // target of 1 or less checks none.
    const auto last =
        static_cast<int>(std::clamp<long long>(typedTarget(txtkai) - 1, 0, history.recordCount()));
    const std::span<const DrawRecord> drawings = history.upTo(last);
    int unreadable = 0;
    for (int d = 1; d <= last; ++d) {
        // Each drawing is judged together with the one before it; the first has none and gets an
        // empty record instead.
        const DrawRecord previous =
            d > 1 ? drawings[static_cast<std::size_t>(d - 2)] : DrawRecord{};
        unreadable += drawingState(drawings[static_cast<std::size_t>(d - 1)], previous, d) !=
                              DrawingState::Whole
                          ? 1
                          : 0;
    }
    if (unreadable == 0) {
        return std::nullopt;
    }
    return caution(
        "予想に使った第1回から第" + decimalText(last) + "回までに、読めない回（未登録・破損）が" +
        decimalText(unreadable) +
        "回あります。予想はその回も記録のまま読んでいます。「ﾃﾞｰﾀ」メニューの「履歴の点検…」で"
        "確かめて下さい。");
}

}  // namespace

ContinuousOutcome runContinuousPrediction(AppState& state, std::string_view txtkai,
                                          PredictionRunObserver* observer) {
    // The whole press holds the writer lock: what it reads and the record it writes belong to
    // one state of the files.
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Exclusive);
    // A lock that could not be taken is not handled here: the overload called tests it and returns
    // its notice.
    return runContinuousPrediction(state, txtkai, lock, observer);
}

ContinuousOutcome runContinuousPrediction(AppState& state, std::string_view txtkai,
                                          const HistoryLock& lock, PredictionRunObserver* observer,
                                          PressTarget target, const DrawFacts* facts,
                                          HistoryReading* reading) {
    ContinuousOutcome result;
    result.txtkai = std::string(txtkai);
    // This comes before the history is read and before state is touched, so a refused press leaves
    // both the files and the shown prediction as they were.
    if (!stillHeld(lock)) {
        result.notice = lock.failure() ? *lock.failure() : lockBusyNotice();
        return result;
    }
    PressHistory history(state.dataFolder, reading);
    if (!history.failure()) {
        // Counted under the lock: another program may have registered drawings since the load.
        state.recordCount = history.recordCount();
        // The number replaces whatever was typed: with 6500 records the press predicts 6501. If
        // the history could not be read, the typed text stays.
        if (target == PressTarget::NextDrawing) {
            result.txtkai = decimalText(static_cast<long long>(state.recordCount) + 1);
        }
    }
    std::vector<int> stores;
    for (PredictionRun run : kContinuousOrder) {
        if (observer != nullptr) {
            // The observer is told before the run, with the target text as the run before left it,
            // so its answer concerns the very text pressRun gets next.
            observer->beforeRun(run, predictionRunAccepted(state, run, result.txtkai));
        }
        PredictionRunOutcome outcome = pressRun(state, run, result.txtkai, history, stores);
        result.txtkai = outcome.txtkai;
        // A notice does not end the press: the remaining runs still go ahead, and only the first
        // notice is kept.
        if (outcome.notice && !result.notice) {
            result.notice = outcome.notice;
        }
        if (observer != nullptr) {
            observer->afterRun(run, outcome);
        }
    }
    // Records are written even when a run gave a notice, since other runs may have succeeded. A
    // failure to write is reported only if no earlier notice stands.
    if (std::optional<Notice> failure = writeStores(state, stores, lock, facts);
        failure && !result.notice) {
        result.notice = std::move(failure);
    }
    // Checked with the text left by the last run, and skipped when the history could not be read,
    // as there are then no records to judge.
    if (!history.failure()) {
        result.unreadableHistory = unreadableHistoryNotice(history, result.txtkai);
    }
    return result;
}

}  // namespace tevora
