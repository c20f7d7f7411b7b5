#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/app_state.h"
#include "store/column_code.h"
#include "store/history_lock.h"
#include "store/notice.h"

namespace tevora {

// The drawing a run predicts, read from the text of txtkai and wrapped as the window wraps it.
struct ApproxTarget {
    int target = 0;
    std::string txtkai;            // the text txtkai shows afterwards
    std::optional<Notice> notice;  // set when the target cannot be searched
};

// Below 2 the target becomes recordCount + 1, from recordCount + 2 on it becomes 51. A typed
// target above 10000 or beyond 16 bits, a target the history cannot hold (predictionTargetRefusal)
// and one below 14 (too few drawings before it) come with a "注意" notice.
ApproxTarget approxRunTarget(const AppState& state, std::string_view txtkai);

struct ApproxRunOutcome {
    std::string txtkai;
    std::map<int, std::string> labels;  // lbly index -> text; empty when no label changes
    std::optional<Notice> notice;
};

// The column searches of a game for target (into approxSearchResults) and its candidates in the
// game's block of predictionSet, from records[d - 1] = drawing d held in memory; drawings from
// the target on are ignored. Nothing is read or stored; below 14 or with too few records nothing
// changes.
void predictApprox(AppState& state, Game game, int target, std::span<const DrawRecord> records);

// The candidates of the game's block of predictionSet from its entries of approxSearchResults
// and the codes of before, the drawing before the target.
void placeApproxCandidates(AppState& state, Game game, const DrawRecord& before);

// The approximate-search prediction of one game for the target in txtkai: the column searches
// (into approxSearchResults), the candidates in the game's block of predictionSet, the game's
// label texts, and the target's record stored. With a notice from approxRunTarget nothing is
// stored and the approximate-search half of the set (both games) reads "-" as a reset record,
// labels holding its six texts; a file failure keeps the set as it stands.
ApproxRunOutcome runApproxPrediction(AppState& state, Game game, std::string_view txtkai);
// The same under the writer lock the caller holds; one that is not held stores nothing and says
// why, as the store does.
ApproxRunOutcome runApproxPrediction(AppState& state, Game game, std::string_view txtkai,
                                     const HistoryLock& lock);

}  // namespace tevora
