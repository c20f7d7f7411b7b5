#include "store/prediction_store.h"

#include <span>

#include "store/data_files.h"
#include "store/store_marks.h"

namespace tevora {

namespace {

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
    if (state.predictionCount == 0 && !intoEmptyFile) {
        return result;
    }
    const PredictionRecord& record = *state.predictionTable.slot(n);
    // The record and its mark become the folder's together.
    FolderWrite unit(lock);
    WriteUndo undo;
    if (!file.write(n, record, &undo) || !file.sync()) {
        result.failure = fileWriteFailure(file.path());
        return result;
    }
    // The mark follows the record, so that a kill between the two leaves a prediction without a
    // mark (no known time), never a mark that vouches for a record not yet written.
    const StoredPrediction stored{n, record};
    std::optional<Notice> marked =
        reset ? dropStoreMarks(state.dataFolder, lock, std::span<const int>(&n, 1))
              : markStores(state.dataFolder, lock, std::span<const StoredPrediction>(&stored, 1));
    if (marked) {
        result.failure = std::move(marked);
        return result;
    }
    if (!unit.commit()) {
        result.failure = fileWriteFailure(file.path());
        return result;
    }
    result.written = true;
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

PredictionWrite storePredictionsLocked(AppState& state, int n, const HistoryLock& lock) {
    if (!isDrawNoInRange(n)) {
        return {};
    }
    state.predictionTable.keep(
        n, storedPredictionRecord(n, state.predictionSet, state.scaledTransitions()));
    return writeLocked(state, n, false, false, lock);
}

PredictionWrite storePredictions(AppState& state, int n) {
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
    state.predictionTable.keep(n, resetPredictionRecord(n));
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Exclusive);
    return writeLocked(state, n, intoEmptyFile, true, lock);
}

std::optional<Notice> loadPredictions(AppState& state, int n) {
    PredictionRecord record;
    PredictionFile file(state.dataFolder, OpenMode::Read);
    if (!file.isOpen()) {
        state.predictionSet = record.candidates;
        return fileOpenFailure(file.path());
    }
    if (isDrawNoInRange(n) && !file.read(n, record)) {
        state.predictionSet = PredictionSet{};
        return fileReadFailure(file.path());
    }
    state.predictionTable.keep(n, record);
    state.predictionSet = record.candidates;
    return std::nullopt;
}

}  // namespace tevora
