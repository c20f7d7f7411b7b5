#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "store/app_state.h"
#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/notice.h"
#include "store/store_marks.h"

namespace tevora {

// What became of a store or reset of a prediction record.
struct PredictionWrite {
    bool written = false;
    // Set when another writer held the files, or a file could not be opened, written or synced;
    // then the prediction file is as it was.
    std::optional<Notice> failure;
};

// Stores the predictions of drawing n: slot n of predictionTable becomes the current set with
// the seven scaled transitions, and is written as record n when the prediction file already
// holds a record (counted afresh under the writer lock, which it takes). A drawing number without
// a slot stores nothing. Written means on disk, with the mark of whether drawing n was still
// unregistered (store_marks.h) written after it; a mark that cannot be written puts the record
// back.
PredictionWrite storePredictions(AppState& state, int n);

// The same for a caller that already holds the writer lock of state.dataFolder exclusive (a run
// that reads and stores under one lock). A lock that is not held stores nothing and says why.
PredictionWrite storePredictionsLocked(AppState& state, int n, const HistoryLock& lock);

// Writes the reset record of drawing n under the same rule. With intoEmptyFile it is also written
// when the file holds no whole record yet (the records before it come into being as zeros). The
// mark of drawing n goes with its prediction.
PredictionWrite resetPredictions(AppState& state, int n, bool intoEmptyFile = false);

// Writes the records of stores into file and syncs it, then marks them as stored at now (seconds
// since 1970 UTC), or for a reset drops their marks. The mark follows its record: a kill between
// the two leaves a prediction without a known time, never a mark that vouches for bytes not yet
// written. A mark that cannot be written puts the records back. The caller holds the writer lock of
// folder; facts, when given, are the draw facts as it read them under it.
std::optional<Notice> writePredictionsThenMarks(PredictionFile& file,
                                                const std::filesystem::path& folder,
                                                const HistoryLock& lock,
                                                std::span<const StoredPrediction> stores,
                                                long long now, bool reset = false,
                                                const DrawFacts* facts = nullptr);

// Reads record n into slot n and loads the current set from it; the caller holds the lock shared.
// A drawing number without a slot (or beyond the end of the file) loads the all-zero record.
std::optional<Notice> loadPredictions(AppState& state, int n);

}  // namespace tevora
