#include "store/prediction_store.h"

#include "store/data_files.h"

namespace tevora {

namespace {

PredictionWrite writeSlot(AppState& state, int n, bool intoEmptyFile) {
    PredictionWrite result;
    PredictionFile file(state.dataFolder, OpenMode::ReadWrite);
    if (!file.isOpen()) {
        result.failure = fileOpenFailure(file.path());
        return result;
    }
    state.predictionCount = file.recordCount();
    if (state.predictionCount == 0 && !intoEmptyFile) {
        return result;
    }
    if (!file.write(n, *state.predictionTable.slot(n))) {
        result.failure = fileWriteFailure(file.path());
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace

PredictionWrite storePredictions(AppState& state, int n) {
    if (!isDrawNoInRange(n)) {
        return {};
    }
    state.predictionTable.keep(
        n, storedPredictionRecord(n, state.predictionSet, state.scaledTransitions()));
    return writeSlot(state, n, false);
}

PredictionWrite resetPredictions(AppState& state, int n, bool intoEmptyFile) {
    if (!isDrawNoInRange(n)) {
        return {};
    }
    state.predictionTable.keep(n, resetPredictionRecord(n));
    return writeSlot(state, n, intoEmptyFile);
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
