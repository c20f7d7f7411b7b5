#pragma once

#include <optional>

#include "store/app_state.h"
#include "store/notice.h"

namespace tevora {

// What became of a store or reset of a prediction record.
struct PredictionWrite {
    bool written = false;
    std::optional<Notice> failure;  // set when the file could not be opened or written
};

// Stores the predictions of drawing n: slot n of predictionTable becomes the current set with
// the seven scaled transitions, and is written as record n when the prediction file already
// holds a record. A drawing number without a slot stores nothing.
PredictionWrite storePredictions(AppState& state, int n);

// Writes the reset record of drawing n under the same rule. With intoEmptyFile it is also written
// when the file holds no whole record yet (the records before it come into being as zeros).
PredictionWrite resetPredictions(AppState& state, int n, bool intoEmptyFile = false);

// Reads record n into slot n and loads the current set from it. A drawing number without a slot
// (or beyond the end of the file) loads the all-zero record.
std::optional<Notice> loadPredictions(AppState& state, int n);

}  // namespace tevora
