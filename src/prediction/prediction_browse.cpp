/*
 * Works out the target drawing of the prediction window and fills a PredictionView with its
 * winning numbers and stored candidates. Opening targets the drawing after the last registered
 * one; browsing steps from the typed number and wraps at the ends. Both recount the history first,
 * when lock and file allow it, then load the target's stored set into the AppState and make the
 * labels from it. The first notice met is the one the view keeps.
 */
#include "prediction/prediction_browse.h"

#include "prediction/prediction_refusal.h"
#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/prediction_store.h"

namespace tevora {

namespace {

// A backward step landing on this number, 50, or below wraps, so 51 is the lowest drawing such a
// step can show.
constexpr long long kBackwardFloor = kWrapTarget - 1;

// The stored predictions of drawing n, shown in the twelve labels.
void showPredictions(AppState& state, long long n, PredictionView& view) {
    // The range test comes before the narrowing to int, so a number outside the drawings goes in
    // as 0 and not as some unrelated value.
    const std::optional<Notice> failure =
        loadPredictions(state, isDrawNoInRange(n) ? static_cast<int>(n) : 0);
    if (failure && !view.notice) {
        view.notice = failure;
    }
    for (int label = 0; label < kResultLabelCount; ++label) {
        view.labels[static_cast<std::size_t>(label)] = combinationText(state.predictionSet, label);
    }
}

// Counts recordCount afresh under the lock; why not, when the lock or the file cannot be had.
std::optional<Notice> countAfresh(AppState& state, const HistoryLock& lock, HistoryFile& file) {
    if (!lock.held()) {
        return lock.failure();
    }
    if (!file.isOpen()) {
        return fileOpenFailure(file.path());
    }
    // Reached just when the lock is held and the file is open. After a failure recordCount keeps
    // its earlier value, and the target is worked out from that.
    state.recordCount = file.recordCount();
    return std::nullopt;
}

}  // namespace

PredictionView openPredictionView(AppState& state) {
    // The count and the shown record come from one moment of the files.
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
    return openPredictionView(state, lock);
}

PredictionView openPredictionView(AppState& state, const HistoryLock& lock,
                                  const HistoryReading* history) {
    PredictionView view;
    HistoryFile file(state.dataFolder, OpenMode::Read);
    view.notice = countAfresh(state, lock, file);
    if (!view.notice) {
        view.notice =
            history != nullptr ? historyLoadNotice(*history) : historyLoadNotice(state.dataFolder);
    }
    // Widened before adding, so the sum cannot overflow int.
    const long long target = static_cast<long long>(state.recordCount) + 1;
    view.txtkai = decimalText(target);
    view.lbln3 = kN3Unregistered;
    view.lbln4 = kN4Unregistered;
    showPredictions(state, target, view);
    return view;
}

PredictionView browsePredictions(AppState& state, std::string_view txtkai, BrowseStep step) {
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
    return browsePredictions(state, txtkai, step, lock);
}

PredictionView browsePredictions(AppState& state, std::string_view txtkai, BrowseStep step,
                                 const HistoryLock& lock) {
    PredictionView view;
    HistoryFile file(state.dataFolder, OpenMode::Read);
    // Another program may have extended the history since the window counted it.
    view.notice = countAfresh(state, lock, file);
    const long long next = static_cast<long long>(state.recordCount) + 1;
    const bool forward = stepSize(step) > 0;
    long long target = 0;
    bool wrapped = false;
    if (const std::optional<int16_t> current = numberBoxValue(txtkai)) {
        target = *current + stepSize(step);
        // Staying accepts 1 to next, so a typed 20 is kept although a backward step landing there
        // would wrap.
        if (step == BrowseStep::Stay) {
            wrapped = target < 1 || target > next;
        } else if (forward) {
            // With 500 drawings next is 501: a forward step may land on 501, but 502 wraps to 51.
            // A backward step landing on 50 wraps to 501.
            wrapped = target >= next + 1;
        } else {
            wrapped = target <= kBackwardFloor;
        }
    } else {
        // A typed number beyond 16 bits lies outside every drawing: wrap as the step would.
        wrapped = true;
    }
    if (wrapped) {
        target = forward ? kWrapTarget : next;
    }
    view.txtkai = decimalText(target);

    const bool unregistered = target == next && (wrapped || forward || step == BrowseStep::Stay);
    if (unregistered) {
        view.lbln3 = kN3Unregistered;
        view.lbln4 = kN4Unregistered;
    } else {
        DrawRecord record;
        if (!view.notice && !file.read(target, record)) {
            view.notice = fileReadFailure(file.path());
        }
        state.drawHistory.keep(target, record);
        view.lbln3 = n3DigitText(record);
        view.lbln4 = n4DigitText(record);
    }
    showPredictions(state, target, view);
    return view;
}

}  // namespace tevora
