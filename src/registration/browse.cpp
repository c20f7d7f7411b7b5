/*
 * Finds the drawing the registration window should show, on opening or after a browse button, and
 * returns its texts or a notice saying why there are none. Each read runs under a history lock:
 * the overloads without a lock take a shared one and pass it on. With the file open, recordCount
 * is refreshed first, because the last drawing and the wrapping are worked out from it. A drawing
 * not yet registered gets placeholder texts without a read.
 */
#include "registration/browse.h"

#include "store/data_files.h"
#include "store/drawings_due.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"

namespace tevora {

namespace {

RegistrationView unregisteredView(long long n) {
    return {decimalText(n), std::string(kN4Unregistered), std::string(kN3Unregistered)};
}

// Reads record n and keeps it in its slot when it has one; empty on a read error.
std::optional<RegistrationView> registeredView(HistoryFile& file, AppState& state, long long n) {
    DrawRecord record;
    if (!file.read(n, record)) {
        return std::nullopt;
    }
    state.drawHistory.keep(n, record);
    return RegistrationView{decimalText(n), n4DigitText(record), n3DigitText(record)};
}

// The drawing box value a browse steps from: numbers without a slot count as an empty box.
int boxValue(std::string_view txtkai) {
    const std::optional<int16_t> value = numberBoxValue(txtkai);
    // With 0 for an empty box, a forward step of one lands on drawing 1, and a backward step falls
    // below 1 and wraps.
    return value && isDrawNoInRange(*value) ? *value : 0;
}

// Sets either the view or the notice, never both.
BrowseOutcome showOrFail(HistoryFile& file, AppState& state, long long n) {
    BrowseOutcome outcome;
    outcome.view = registeredView(file, state, n);
    if (!outcome.view) {
        outcome.notice = fileReadFailure(file.path());
    }
    return outcome;
}

}  // namespace

BrowseOutcome loadRegistration(AppState& state) {
    // The lock is a local, so it is held until the load below has returned.
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
    return loadRegistration(state, lock);
}

BrowseOutcome loadRegistration(AppState& state, const HistoryLock& lock) {
    // Returns before recordCount is touched, so a failed lock leaves the earlier count in the
    // state.
    if (!lock.held()) {
        return {std::nullopt, lock.failure()};
    }
    HistoryFile file(state.dataFolder, OpenMode::Read);
    if (!file.isOpen()) {
        return {std::nullopt, fileOpenFailure(file.path())};
    }
    state.recordCount = file.recordCount();
    BrowseOutcome outcome;
    if (state.recordCount != 0) {
        outcome = showOrFail(file, state, state.recordCount);
    }
    // A read failure takes precedence; the notice about the history as a whole is looked for only
    // when there is none.
    if (!outcome.notice) {
        outcome.notice = historyLoadNotice(state.dataFolder);
    }
    return outcome;
}

BrowseOutcome loadRegistrationDue(AppState& state, const DrawFacts& facts, long long now) {
    BrowseOutcome outcome = loadRegistration(state);
    // Must follow the load, which refreshes the recordCount that the due drawings are reckoned
    // from.
    const DrawingsDue due = drawingsDue(facts, state.recordCount, now);
    // Only an existing view is replaced, so after a failed load or with an empty history the boxes
    // stay as they are. The notice of the load is kept either way.
    if (outcome.view && due.dueCount() > 0) {
        outcome.view = unregisteredView(due.dueFrom);
    }
    return outcome;
}

BrowseOutcome browseDrawings(AppState& state, std::string_view txtkai, BrowseStep step) {
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
    return browseDrawings(state, txtkai, step, lock);
}

BrowseOutcome browseDrawings(AppState& state, std::string_view txtkai, BrowseStep step,
                             const HistoryLock& lock) {
    if (!lock.held()) {
        return {std::nullopt, lock.failure()};
    }
    HistoryFile file(state.dataFolder, OpenMode::Read);
    if (!file.isOpen()) {
        return {std::nullopt, fileOpenFailure(file.path())};
    }
    state.recordCount = file.recordCount();
    // With 100 records next is 101. In steps of one, backward from 1 gives 0 and shows 101 as
    // unregistered; forward from 100 shows 101 too, and forward from 101 gives 102 and wraps to
    // drawing 1.
    const long long next = static_cast<long long>(state.recordCount) + 1;
    const long long v = boxValue(txtkai) + stepSize(step);
    if (stepSize(step) < 0) {
        if (v < 1) {
            return {unregisteredView(next), std::nullopt};
        }
        return showOrFail(file, state, v);
    }
    // The drawing after the last has no record to read, so it is answered before the reads below.
    if (v == next) {
        return {unregisteredView(v), std::nullopt};
    }
    if (v > next) {
        // Drawing 1 of an empty file is itself the drawing after the last.
        if (next == 1) {
            return {unregisteredView(1), std::nullopt};
        }
        return showOrFail(file, state, 1);
    }
    return showOrFail(file, state, v);
}

}  // namespace tevora
