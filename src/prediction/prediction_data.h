#pragma once

#include <optional>
#include <span>

#include "store/app_state.h"
#include "store/column_code.h"
#include "store/notice.h"

namespace tevora {

// "予想ﾃﾞｰﾀ生成": for lags 1 to 3, the expectation of every digit of every column of the game:
// the mean over the game's columns of the rates that the digits of drawing target-lag give,
// summed left to right in single precision. A base digit outside 0..9 adds 0. Below target 4
// it reads nothing, changes nothing and returns the "注意" message.
std::optional<Notice> generatePredictionData(AppState& state, Game game, int target);

// The same expectations from the last three of drawings, the drawings before the target held in
// memory, oldest first. With fewer than three nothing changes.
void generatePredictionDataIn(AppState& state, Game game, std::span<const DrawRecord> drawings);

}  // namespace tevora
