#pragma once

#include <nlohmann/json.hpp>

#include "statistics/range_tally.h"
#include "store/game.h"

namespace tevora {

// The tally's figures as stats --json writes them: the game's columns from the highest, the
// totals, and the drawings left out.
nlohmann::json statsJson(Game game, const RangeCounts& counts, int skipped);

}  // namespace tevora
