#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "analysis/popularity.h"
#include "payouts/payout_model.h"
#include "planner/ticket_plan.h"

namespace tevora {

// A modelled payout as {ratio, low, high}; null where the model says nothing.
nlohmann::json payoutEstimateJson(const std::optional<PayoutEstimate>& estimate);

// The plan as plan --json writes it and the page shows it: each number's line, then the set's
// totals.
nlohmann::json planJson(const Plan& plan);

// Each candidate number of the result labels (lbly order) with the chance of a straight win, the
// same for every number, and its modelled straight payout with the line the tooltip shows.
nlohmann::json candidatePayoutsJson(const PayoutModel& model, const DrawFacts& facts, int target,
                                    std::span<const std::string> labels);

// The model's held-out check of each prize of game, as payouts --json writes it.
nlohmann::json payoutValidationJson(const PayoutModel& model, Game game);

// The 配当 tab's rows of game.
nlohmann::json popularityJson(std::span<const PopularityRow> rows);

}  // namespace tevora
