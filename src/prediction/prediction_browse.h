#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "prediction/combination_text.h"
#include "store/app_state.h"
#include "store/browse_step.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/notice.h"

namespace tevora {

// What the prediction window shows for its target drawing.
struct PredictionView {
    std::string txtkai;
    std::string lbln3;
    std::string lbln4;
    std::array<std::string, kResultLabelCount> labels;  // lbly(0)..lbly(11)
    std::optional<Notice> notice;                       // a data file could not be used
};

// Opening: counts recordCount, targets recordCount + 1 with "***" and "****" and loads its
// stored predictions into predictionSet. A history beyond the slots or with a damaged drawing
// comes with its historyLoadNotice.
PredictionView openPredictionView(AppState& state);
// The same for a caller that holds the lock (shared or exclusive) for a longer operation, with
// the history it read whole under it, when it did.
PredictionView openPredictionView(AppState& state, const HistoryLock& lock,
                                  const HistoryReading* history = nullptr);

// One browse step from the target in txtkai, against recordCount counted afresh (another program
// may have extended the history while the window was open). Backward steps that reach 50 or less
// wrap to recordCount + 1, forward steps beyond recordCount + 1 wrap to 51. The new target's
// winning numbers are read from the history file unless it is recordCount + 1 reached by a wrap or
// a forward step; its stored predictions are loaded into predictionSet.
PredictionView browsePredictions(AppState& state, std::string_view txtkai, BrowseStep step);
PredictionView browsePredictions(AppState& state, std::string_view txtkai, BrowseStep step,
                                 const HistoryLock& lock);

}  // namespace tevora
