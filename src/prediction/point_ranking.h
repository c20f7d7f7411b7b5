#pragma once

#include "store/app_state.h"
#include "store/column_code.h"

namespace tevora {

// Ranks the digits by totals slots 0..9, most points first; equal totals keep the lower digit
// first, compared exactly. Consumes the totals (slots 0..9 become -1, the mean stays), and the
// order is always a permutation of 0..9.
void rankColumn(ColumnPoints& totals, RankOrder& order);

// "ﾎﾟｲﾝﾄ順位付": a step of the run that produces nothing anything reads.
void pointRankingStep(const AppState& state, Game game);

}  // namespace tevora
