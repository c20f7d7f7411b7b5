#pragma once

#include <optional>

#include "store/app_state.h"
#include "store/column_code.h"
#include "store/notice.h"

namespace tevora {

// "遷移ｶｳﾝﾀ累積": rebuilds the game's block of digitTransCount and digitTransRate from the pairs
// (i, i + lag) of drawings 1..target-1, lags 1 to 3. A pair with a digit outside 0..9 is not
// counted. The other game's block is untouched; on a file failure nothing changes.
std::optional<Notice> countTransitions(AppState& state, Game game, int target);

}  // namespace tevora
