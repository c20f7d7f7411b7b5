#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "prediction/point_tally.h"
#include "store/app_state.h"
#include "store/column_code.h"
#include "store/notice.h"
#include "store/prediction_store.h"

namespace tevora {

// Texts of the hidden rank grid: rows[r] is txtj<r> (0 the order by total, 1 ones ..
// 4 thousands), element k the digit of rank k + 1.
struct RankGrid {
    std::array<std::array<std::string, 10>, 5> rows;
};

// The new text of one result label lbly(label).
struct LabelText {
    int label = 0;
    std::string text;

    bool operator==(const LabelText&) const = default;
};

// What step 5 leaves for the window.
struct RankSortOutcome {
    RankGrid rankGrid;
    std::vector<LabelText> labels;
    PredictionWrite write;
};

// "順位並替＆予想": ranks the game's columns and total (consuming the points), takes the two
// candidates of each column from their rank positions into the game's method-2 block of the
// current set, composes its labels and stores the whole record of target.
RankSortOutcome sortRanksAndPredict(AppState& state, Game game, int target);
// The same storing under the writer lock the caller holds.
RankSortOutcome sortRanksAndPredict(AppState& state, Game game, int target,
                                    const HistoryLock& lock);

// The same step without the store: write stays empty.
RankSortOutcome sortRanks(AppState& state, Game game);

// The ranking and the candidates of step 5 alone: no texts, nothing stored.
void pickAccumulationCandidates(AppState& state, Game game);

// Steps 2 to 5 of a run whose transition counters are already built from drawings (drawing d is
// drawings[d - 1], all before the target): the candidates in the game's method-2 block of the
// current set, nothing read or stored.
void predictFromTransitions(AppState& state, Game game, std::span<const DrawRecord> drawings);

// What a run leaves for the window. When refused, nothing is stored and the accumulation half of
// the set (both games) reads "-" as a reset record, labels holding its six texts; after a file
// failure labels hold what the current set shows.
struct AccumulationOutcome {
    std::vector<LabelText> labels;
    std::optional<PointsGrid> pointsGrid;
    std::optional<RankGrid> rankGrid;
    bool stored = false;  // the record reached the prediction file
    std::optional<Notice> notice;
};

// The "注意" message that refuses a run for txtkai's text before it starts, if any: a target
// below 4 or one that predictionTargetRefusal refuses.
std::optional<Notice> accumulationRefusal(const AppState& state, std::string_view txtkai);

// "予想３－２" / "予想４－２": the five steps for the target in txtkai's text.
AccumulationOutcome runAccumulation(AppState& state, Game game, std::string_view txtkai);
// The same under the writer lock the caller holds; one that is not held stores nothing and says
// why, as the store does.
AccumulationOutcome runAccumulation(AppState& state, Game game, std::string_view txtkai,
                                    const HistoryLock& lock);

}  // namespace tevora
