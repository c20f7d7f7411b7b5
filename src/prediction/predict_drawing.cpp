/*
 * Carries out the prediction window's actions without a window: showing a drawing, pressing the
 * continuous prediction and composing the printed sheet. showPredictionTarget loads the drawing's
 * view into the AppState; the other two entry points start from it and stop at its refusal.
 * predictDrawing holds one exclusive lock from the first check to the final read-back, so the
 * view, the facts and the stored record agree. During the press a PressRecorder collects labels
 * and notices and copies the rank orders out of the shared AppState.
 */
#include "prediction/predict_drawing.h"

#include <algorithm>

#include "prediction/accumulation_run.h"
#include "prediction/approx_run.h"
#include "prediction/continuous_prediction.h"
#include "prediction/prediction_browse.h"
#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/prediction_record.h"

namespace tevora {

namespace {

// Follows the press as the window does: an accepted run empties its labels, its outcome sets
// them; the rank orders are taken before the other game's run overwrites the shared arrays.
class PressRecorder : public PredictionRunObserver {
  public:
    PressRecorder(const AppState& state, PredictDrawingOutcome& outcome)
        : state_(state), outcome_(outcome) {}

    // Keeps the acceptance for afterRun, which is not told it, so the two calls must come in pairs
    // for the same run.
    void beforeRun(PredictionRun run, bool accepted) override {
        accepted_ = accepted;
        if (accepted) {
            for (int label : runInfo(run).labels) {
                outcome_.labels[static_cast<std::size_t>(label)].clear();
            }
        }
        anyAccepted = anyAccepted || accepted;
    }

    void afterRun(PredictionRun run, const PredictionRunOutcome& result) override {
        for (const LabelText& label : result.labels) {
            outcome_.labels[static_cast<std::size_t>(label.label)] = visibleText(label.text);
        }
        if (result.notice) {
            outcome_.messages.push_back(*result.notice);
        }
        // A refused run has no rank orders of its own. Those in the state may come from another
        // run, so the outcome's optional stays empty.
        if (!accepted_) {
            return;
        }
        if (run == PredictionRun::N3Accum) {
            outcome_.n3RankOrders = {state_.rankOrder100, state_.rankOrder10, state_.rankOrder1,
                                     state_.rankOrderTotal};
        } else if (run == PredictionRun::N4Accum) {
            outcome_.n4RankOrders = {state_.rankOrder1000, state_.rankOrder100, state_.rankOrder10,
                                     state_.rankOrder1, state_.rankOrderTotal};
        }
    }

    bool anyAccepted = false;

  private:
    const AppState& state_;
    PredictDrawingOutcome& outcome_;
    bool accepted_ = false;
};

// Whether the target's record in the prediction file is the one the runs leave.
bool recordStored(AppState& state, int target) {
    // Turns away the 0 that predictDrawing uses for an unreadable target, before it can serve as a
    // record number.
    if (!isDrawNoInRange(target)) {
        return false;
    }
    PredictionFile file(state.dataFolder, OpenMode::Read);
    PredictionRecord record;
    if (!file.isOpen() || target > file.recordCount() || !file.read(target, record)) {
        return false;
    }
    // Compares the whole record with one built from the present state, so a record left by an
    // earlier press with other candidates does not count.
    return record == storedPredictionRecord(target, state.predictionSet, state.scaledTransitions());
}

}  // namespace

ShownTarget showPredictionTarget(AppState& state, std::optional<int> target) {
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
    return showPredictionTarget(state, target, lock);
}

ShownTarget showPredictionTarget(AppState& state, std::optional<int> target,
                                 const HistoryLock& lock, const HistoryReading* history) {
    ShownTarget shown;
    shown.view = openPredictionView(state, lock, history);
    // Opening gives a notice for a history beyond the slots; here it becomes a refusal, because no
    // drawing can then be shown.
    if (historyTooLong(state.recordCount)) {
        shown.refusal = shown.view.notice;
        return shown;
    }
    // The opened view already shows recordCount + 1. With 500 drawings, 501 needs no step, 1 to
    // 500 are browsed to, and 0 or 502 is refused.
    if (target && *target != state.recordCount + 1) {
        if (*target < 1 || *target > state.recordCount + 1) {
            shown.refusal = caution("抽選回数は1〜" + decimalText(state.recordCount + 1) +
                                    "の範囲で指定して下さい。");
            return shown;
        }
        shown.view = browsePredictions(state, decimalText(*target - 1), BrowseStep::Forward, lock);
    }
    return shown;
}

PredictDrawingOutcome predictDrawing(AppState& state, std::optional<int> target) {
    PredictDrawingOutcome outcome;
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Exclusive);
    if (!lock.held()) {
        outcome.refusal = lock.failure() ? *lock.failure() : lockBusyNotice();
        return outcome;
    }
    // The press stores into the prediction file: one that may not be written is said at once.
    if (const PredictionFile predictions(state.dataFolder, lock); !predictions.isOpen()) {
        outcome.refusal = fileOpenFailure(predictions.path(), true);
        return outcome;
    }
    // Read once for the view and the press.
    HistoryReading history = readWholeHistory(state.dataFolder);
    ShownTarget shown = showPredictionTarget(state, target, lock, &history);
    if (shown.refusal) {
        outcome.refusal = std::move(shown.refusal);
        return outcome;
    }
    const PredictionView& view = shown.view;
    if (view.notice) {
        outcome.messages.push_back(*view.notice);
    }
    outcome.lbln3 = view.lbln3;
    outcome.lbln4 = view.lbln4;
    // The stored set's texts are the starting point. The recorder replaces the labels of accepted
    // runs, so a refused run can leave these standing.
    for (std::size_t i = 0; i < view.labels.size(); ++i) {
        outcome.labels[i] = visibleText(view.labels[i]);
    }

    outcome.facts = readDrawFacts(state.dataFolder, lock).facts;
    PressRecorder recorder(state, outcome);
    const ContinuousOutcome press = runContinuousPrediction(
        state, view.txtkai, lock, &recorder, PressTarget::AsTyped, &outcome.facts, &history);
    // The press's own failure (its store) is no run's notice.
    if (press.notice && std::find(outcome.messages.begin(), outcome.messages.end(),
                                  *press.notice) == outcome.messages.end()) {
        outcome.messages.push_back(*press.notice);
    }
    // Read from the press's own text, not from the target asked for, since the press decides which
    // drawing it was for.
    outcome.target = numberBoxValue(press.txtkai).value_or(0);
    outcome.predictionSet = state.predictionSet;
    outcome.approxSearch = state.approxSearchResults;
    // Without an accepted run the file is not read back: a record that happens to match was not
    // stored by this press.
    outcome.stored = recorder.anyAccepted && recordStored(state, outcome.target);
    return outcome;
}

// The target is shown first because the sheet prints the candidates in state.predictionSet, which
// showing loads. The shared lock taken for that is released on return, and composePredictionSheet
// takes its own.
SheetOutcome sheetForDrawing(AppState& state, std::optional<int> target) {
    SheetOutcome outcome;
    ShownTarget shown = showPredictionTarget(state, target);
    if (shown.refusal) {
        outcome.refusal = std::move(shown.refusal);
        return outcome;
    }
    if (shown.view.notice) {
        outcome.sheet.notice = shown.view.notice;
        return outcome;
    }
    outcome.sheet = composePredictionSheet(state, shown.view.txtkai);
    return outcome;
}

}  // namespace tevora
