#pragma once

#include <array>
#include <string>

#include "store/app_state.h"
#include "store/column_code.h"

namespace tevora {

// Texts of the hidden points grid: rows[r] is txtpr<r> (0 the totals, 1 ones .. 4 thousands),
// element d under digit d and element 10 the mean.
struct PointsGrid {
    std::array<std::array<std::string, 11>, 5> rows;
};

// The points that the game's table gives a rate of the lag's (1..3) array of a place. Bands are
// tested in ascending order with both bounds included, so an integer rate k belongs to k-1..k.
double ratePoints(Game game, int lag, Place place, float rate);

// "ﾎﾟｲﾝﾄ集計": scores the game's expectation arrays, adds the lags per column (lag 1 + lag 2,
// then + lag 3) and the columns into pointsTotal, highest column first, and sets the slot-10
// means. N3 leaves points1000 alone and shows "*" in its grid row.
PointsGrid tallyPoints(AppState& state, Game game);

// The points of "ﾎﾟｲﾝﾄ集計" without the grid texts.
void scorePoints(AppState& state, Game game);

// The grid texts of the points as they stand.
PointsGrid pointsGrid(const AppState& state, Game game);

// The grid text of a point value: at most 15 significant digits, so 0.3 + 0.6 reads 0.9.
std::string pointText(double value);

}  // namespace tevora
