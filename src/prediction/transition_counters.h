#pragma once

#include <optional>
#include <span>

#include "store/app_state.h"
#include "store/column_code.h"
#include "store/notice.h"

namespace tevora {

// "遷移ｶｳﾝﾀ累積": rebuilds the game's block of digitTransCount and digitTransRate from the pairs
// (i, i + lag) of drawings 1..target-1, lags 1 to 3. A pair with a digit outside 0..9 is not
// counted. The other game's block is untouched; on a file failure nothing changes.
std::optional<Notice> countTransitions(AppState& state, Game game, int target);

// The same block rebuilt from drawings[d - 1] = drawing d held in memory, all of them before the
// target.
void countTransitionsIn(AppState& state, Game game, std::span<const DrawRecord> drawings);

// Grows a block that countTransitionsIn built from all but the last of drawings by the pairs
// that end at the last, leaving what countTransitionsIn(drawings) would.
void addLatestTransitions(AppState& state, Game game, std::span<const DrawRecord> drawings);

// The same growth, but only the rates that the prediction data of the drawing after drawings
// read are brought up to date: those of the digits of the last three drawings. The block's other
// rates are left behind; the backtest, which predicts every drawing in turn, reads no others.
void addLatestTransitionsForNext(AppState& state, Game game, std::span<const DrawRecord> drawings);

// The same growth from a block built from the first counted of drawings (at least one), by the
// pairs that end at each later one; only the rates the drawing after drawings reads are brought
// up to date, once.
void addTransitionsForNext(AppState& state, Game game, std::span<const DrawRecord> drawings,
                           std::size_t counted);

// The rate of a counter: count / total * 100 in double precision, rounded once to single; 0 when
// total is 0.
float transitionRate(int count, int total);

}  // namespace tevora
