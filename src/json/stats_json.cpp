/*
 * Writes the range tallies as JSON, cutting the unused thousands row from each per-column grid for
 * N3 while the totals pass through whole.
 */
#include "json/stats_json.h"

namespace tevora {

namespace {

using nlohmann::json;

// The game's columns of the tally arrays: N3 has no thousands column.
std::size_t firstColumn(Game game) {
    return game == Game::N4 ? 0 : 1;
}

// A template, so grids with rows of different types share it. With a four-row grid N3 writes rows
// 1 to 3 and N4 rows 0 to 3.
template <class Grid>
json columnsJson(const Grid& grid, Game game) {
    json rows = json::array();
    for (std::size_t c = firstColumn(game); c < grid.size(); ++c) {
        rows.push_back(grid[c]);
    }
    return rows;
}

}  // namespace

json statsJson(Game game, const RangeCounts& counts, int skipped) {
    json object;
    object["digitCounts"] = columnsJson(counts.digitCounts, game);
    object["totals"] = counts.totals;
    object["oddEvenChanges"] = columnsJson(counts.oddEvenChanges, game);
    object["smallLargeChanges"] = columnsJson(counts.smallLargeChanges, game);
    object["skipped"] = skipped;
    return object;
}

}  // namespace tevora
