#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "store/app_state.h"
#include "store/column_code.h"
#include "store/draw_record.h"
#include "store/numbers.h"

namespace tevora {

// Drawings a search needs before its target: the recent stretch and at least one earlier one.
inline constexpr int kFirstSearchableTarget = 14;

// The game and place of a column of approxSearchResults.
Game approxColumnGame(ApproxColumn column);
Place approxColumnPlace(ApproxColumn column);

// The columns a game's run searches, highest first.
std::span<const ApproxColumn> approxColumnsOf(Game game);

// The transition of a column as a search reads it: 0..9; a damaged value is taken modulo 10.
int16_t searchedTransition(const DrawRecord& record, ApproxColumn column);

// The mean of a stretch from the sum of its eleven transitions, in single precision.
inline float stretchMean(int sum) {
    return toSingle(sum / 11.0);
}

// The scaled transition of continuation v (0 counts as 10): v * recentMean and the quotient by
// bestMean each rounded to single precision, then to an integer halves to even. A best mean of
// 0 leaves the continuation unscaled.
int16_t scaleContinuation(int16_t continuation, float recentMean, float bestMean);

// The two candidate transitions of a scaled transition (its row is the value modulo 10).
std::array<int16_t, 2> candidateTransitions(ApproxColumn column, int16_t scaledTransition);

// The search of one column for target drawing target (base target - 1), with trans(d) giving
// the column's transition of drawing d (called for 1 <= d < target only). Empty when the
// target has no earlier stretch to compare (below 14).
std::optional<ColumnSearchResult> searchColumnWith(ApproxColumn column, int target,
                                                   const std::function<int16_t(int)>& trans);

// The same search over transitions held in memory: byDraw[d] is trans(d), drawings beyond the
// end of the vector read 0.
std::optional<ColumnSearchResult> searchColumn(ApproxColumn column, int target,
                                               std::span<const int16_t> byDraw);

// The transitions of drawings 0..last of a column from records held in memory
// (records[d - 1] is drawing d; drawings past the records read 0).
std::vector<int16_t> columnTransitions(std::span<const DrawRecord> records, ApproxColumn column,
                                       int last);

}  // namespace tevora
