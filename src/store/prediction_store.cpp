/*
 * Moves predictions between the program's state, the prediction file and the marks kept beside it.
 * Storing and resetting first put the record into the table in memory, then write that slot to
 * disk under an exclusive lock, with records and marks committed as one unit. Loading goes the
 * other way and takes no lock itself.
 */
#include "store/prediction_store.h"

#include <span>
#include <vector>

#include "store/data_files.h"
#include "store/store_marks.h"

namespace tevora {

namespace {

// A lock held only as shared is refused too, with the busy notice when the lock carries no failure
// of its own.
std::optional<Notice> notHeld(const HistoryLock& lock) {
    if (lock.held() && lock.mode() == LockMode::Exclusive) {
        return std::nullopt;
    }
    return lock.failure() ? *lock.failure() : lockBusyNotice();
}

PredictionWrite writeSlot(AppState& state, int n, bool intoEmptyFile, bool reset,
                          const HistoryLock& lock) {
    PredictionWrite result;
    PredictionFile file(state.dataFolder, lock);
    if (!file.isOpen()) {
        result.failure = fileOpenFailure(file.path(), true);
        return result;
    }
    state.predictionCount = file.recordCount();
    // An empty file is left empty unless the caller asks otherwise. The result then has written
    // false and no failure, so a caller must not read written false as an error.
    if (state.predictionCount == 0 && !intoEmptyFile) {
        return result;
    }
    // The record comes from the table, and the slot is dereferenced unchecked: n must be in range
    // and its record kept before this runs.
    const StoredPrediction stored{n, *state.predictionTable.slot(n)};
    result.failure = writePredictionsThenMarks(file, state.dataFolder, lock,
                                               std::span<const StoredPrediction>(&stored, 1),
                                               state.now(), reset);
    result.written = !result.failure;
    return result;
}

PredictionWrite writeLocked(AppState& state, int n, bool intoEmptyFile, bool reset,
                            const HistoryLock& lock) {
    if (std::optional<Notice> failure = notHeld(lock)) {
        return {false, std::move(failure)};
    }
    return writeSlot(state, n, intoEmptyFile, reset, lock);
}

}  // namespace

std::optional<Notice> writePredictionsThenMarks(PredictionFile& file,
                                                const std::filesystem::path& folder,
                                                const HistoryLock& lock,
                                                std::span<const StoredPrediction> stores,
                                                long long now, bool reset, const DrawFacts* facts) {
    // The records and their marks become the folder's together, or neither does.
    FolderWrite unit(lock);
    // Each early return from here on leaves the unit uncommitted.
    for (const StoredPrediction& store : stores) {
        if (!file.write(store.drawNo, store.record)) {
            return fileWriteFailure(file.path());
        }
    }
    // The records are synced before any mark is touched; with nothing to store there is nothing to
    // sync.
    if (!stores.empty() && !file.sync()) {
        return fileWriteFailure(file.path());
    }
    std::optional<Notice> marked;
    // A reset removes the marks of its drawings, and now and facts go unused; a store writes marks
    // from them.
    if (reset) {
        std::vector<int> drawings;
        for (const StoredPrediction& s : stores) {
            drawings.push_back(s.drawNo);
        }
        marked = dropStoreMarks(folder, lock, drawings);
    } else {
        marked = markStores(folder, lock, stores, now, facts);
    }
    if (marked) {
        return marked;
    }
    if (!unit.commit()) {
        return fileWriteFailure(file.path());
    }
    return std::nullopt;
}

PredictionWrite storePredictionsLocked(AppState& state, int n, const HistoryLock& lock) {
    if (!isDrawNoInRange(n)) {
        return {};
    }
    // Kept before the lock is examined, so the table holds the new record even when the write is
    // refused or fails.
    state.predictionTable.keep(
        n, storedPredictionRecord(n, state.predictionSet, state.scaledTransitions()));
    return writeLocked(state, n, false, false, lock);
}

PredictionWrite storePredictions(AppState& state, int n) {
    // Tested before the lock is taken, so a number out of range never waits for another writer.
    if (!isDrawNoInRange(n)) {
        return {};
    }
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Exclusive);
    return storePredictionsLocked(state, n, lock);
}

PredictionWrite resetPredictions(AppState& state, int n, bool intoEmptyFile) {
    if (!isDrawNoInRange(n)) {
        return {};
    }
    // The reset record is in the table even if the lock is not obtained. Unlike a store, the
    // current predictionSet is left as it is.
    state.predictionTable.keep(n, resetPredictionRecord(n));
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Exclusive);
    return writeLocked(state, n, intoEmptyFile, true, lock);
}

std::optional<Notice> loadPredictions(AppState& state, int n) {
    // Starts as the all-zero record, which is what the set becomes when the file does not open or
    // n is out of range. An n out of range skips the read and reports no failure.
    PredictionRecord record;
    PredictionFile file(state.dataFolder, OpenMode::Read);
    if (!file.isOpen()) {
        state.predictionSet = record.candidates;
        return fileOpenFailure(file.path());
    }
    if (isDrawNoInRange(n) && !file.read(n, record)) {
        // The set is cleared and the table left untouched, so a failed read replaces no record
        // kept earlier.
        state.predictionSet = PredictionSet{};
        return fileReadFailure(file.path());
    }
    state.predictionTable.keep(n, record);
    state.predictionSet = record.candidates;
    return std::nullopt;
}

}  // namespace tevora
