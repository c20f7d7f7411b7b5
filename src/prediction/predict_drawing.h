#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "prediction/combination_text.h"
#include "prediction/prediction_browse.h"
#include "prediction/prediction_sheet.h"
#include "store/app_state.h"
#include "store/draw_facts.h"
#include "store/history_lock.h"
#include "store/notice.h"

namespace tevora {

// The prediction window showing a drawing: recordCount + 1 as it opens, or another of
// 1..recordCount reached as ">" reaches it, with its stored set loaded.
struct ShownTarget {
    std::optional<Notice> refusal;  // the window cannot show the drawing asked for
    PredictionView view;
};

ShownTarget showPredictionTarget(AppState& state, std::optional<int> target);
// The same under a lock the caller holds, with the history it read whole under it, when it did.
ShownTarget showPredictionTarget(AppState& state, std::optional<int> target,
                                 const HistoryLock& lock, const HistoryReading* history = nullptr);

struct PredictDrawingOutcome {
    // Set when the target cannot be shown in the prediction window; then nothing ran.
    std::optional<Notice> refusal;
    int target = 0;  // the drawing the runs were for: txtkai after the press
    std::string lbln3;
    std::string lbln4;
    PredictionSet predictionSet{};
    std::array<std::string, kResultLabelCount> labels;  // what lbly(0)..lbly(11) show
    std::array<ColumnSearchResult, 7> approxSearch{};
    // Right after each game's accumulation run; empty when that run was refused.
    std::optional<std::array<RankOrder, 4>> n3RankOrders;  // 100, 10, 1, total
    std::optional<std::array<RankOrder, 5>> n4RankOrders;  // 1000, 100, 10, 1, total
    bool stored = false;  // the prediction file holds the target's record as the runs left it
    std::vector<Notice> messages;  // of the view and of every run, in order
    DrawFacts facts;               // as read under the lock, once for the press and its caller
};

// The prediction window showing drawing target, then "連続予想" pressed, all under the writer
// lock taken once: without it (another writer, a file that may not be written) nothing runs and
// refusal says why.
PredictDrawingOutcome predictDrawing(AppState& state, std::optional<int> target);

struct SheetOutcome {
    std::optional<Notice> refusal;
    PredictionSheet sheet;
};

// The prediction window showing drawing target, then "印刷" pressed: the lines it prints.
SheetOutcome sheetForDrawing(AppState& state, std::optional<int> target);

}  // namespace tevora
