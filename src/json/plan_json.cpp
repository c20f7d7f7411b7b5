/*
 * Turns ticket plans, modelled payouts and popularity rows into JSON values and leaves turning
 * them into text to the caller. The functions do not call each other and keep no state. The
 * figures are mostly copied as they come; worked out here are the chance per candidate number, the
 * return rate from the payout percentage and the ticket count. A payout or interval that is
 * missing keeps its keys with null values, so a reader finds the same keys in each row of a list.
 */
#include "json/plan_json.h"

#include "payouts/payout_text.h"
#include "record/payouts.h"
#include "tickets/balance.h"
#include "tickets/ticket_log.h"

namespace tevora {

using nlohmann::json;

json payoutEstimateJson(const std::optional<PayoutEstimate>& estimate) {
    if (!estimate) {
        return nullptr;
    }
    return {{"ratio", estimate->ratio}, {"low", estimate->low}, {"high", estimate->high}};
}

json planJson(const Plan& plan) {
    json lines = json::array();
    for (const PlanLine& line : plan.lines) {
        lines.push_back({
            {"number", line.ticket.number},
            {"kind", std::string(playKindName(line.ticket.kind))},
            {"units", line.ticket.units},
            {"chance", line.chance},
            {"payoutRatio", line.payout ? json(line.payout->ratio) : json(nullptr)},
            {"low", line.payout ? json(line.payout->low) : json(nullptr)},
            {"high", line.payout ? json(line.payout->high) : json(nullptr)},
            {"expectedReturnRate", line.expectedReturnRate},
        });
    }
    // "tickets" counts the plan's lines, not the units bought: one line of 3 units and one of 1
    // unit give 2. nlohmann reads a braced list as an object when each element is a pair that
    // starts with a string, so an entry that is no such pair would turn the whole object into an
    // array.
    return {{"game", std::string(gameName(plan.game))},
            {"target", plan.target},
            {"numbers", lines},
            {"totals",
             {{"tickets", lines.size()},
              {"anyWinNumbers", plan.anyWinNumbers},
              {"anyWinChance", plan.anyWinChance()},
              {"cost", plan.cost},
              {"expectedReturn", plan.expectedReturn},
              {"expectedReturnRate", plan.expectedReturnRate()},
              {"theoreticalReturnRate", static_cast<double>(kPayoutPercent) / 100.0}}},
            {"summary", planSummaryText(plan)}};
}

json candidatePayoutsJson(const PayoutModel& model, const DrawFacts& facts, int target,
                          std::span<const std::string> labels) {
    // Set to an array explicitly because a default json is null: without labels the result would
    // be written as null instead of [].
    json list = json::array();
    for (std::size_t label = 0; label < labels.size(); ++label) {
        // The label's position alone picks the game, not its text, so leaving out or reordering
        // labels would read and price their numbers under the wrong game.
        const Game game = resultLabelGame(static_cast<int>(label));
        const RecentNumbers recent = recentNumbers(facts, game, target);
        json numbers = json::array();
        for (const Digits& d : combinationsInText(game, labels[label])) {
            const std::optional<PayoutEstimate> e =
                model.estimate(game, TicketKind::Straight, d, recent);
            numbers.push_back({{"number", numberText(game, d)},
                               {"chance", 1.0 / numberCount(game)},
                               {"payoutRatio", e ? json(e->ratio) : json(nullptr)},
                               {"low", e ? json(e->low) : json(nullptr)},
                               {"high", e ? json(e->high) : json(nullptr)},
                               {"text", payoutLine(e)}});
        }
        // A label whose text yields no combinations still gets its entry, with an empty "numbers",
        // so the entry at index i belongs to labels[i].
        list.push_back(
            {{"label", label}, {"game", std::string(gameName(game))}, {"numbers", numbers}});
    }
    return list;
}

json payoutValidationJson(const PayoutModel& model, Game game) {
    json kinds = json::array();
    for (const TicketKind kind : kModelledKinds) {
        const PayoutValidation* check = model.validation(game, kind);
        // A kind without a validation is left out instead of written as null. The array can be
        // shorter than kModelledKinds, even empty, so readers should look up "kind" and not a
        // position.
        if (check == nullptr) {
            continue;
        }
        kinds.push_back({{"kind", prizeName(kind)},
                         {"caption", prizeLabel(kind)},
                         {"drawings", model.drawings(game, kind)},
                         {"fitDrawings", check->fitDrawings},
                         {"heldOutDrawings", check->heldOutDrawings},
                         {"rankCorrelation", check->rankCorrelation},
                         {"fifthMedians", check->fifthMedians},
                         {"fifthDrawings", check->fifthDrawings},
                         {"found", check->found}});
    }
    return kinds;
}

json popularityJson(std::span<const PopularityRow> rows) {
    json list = json::array();
    for (const PopularityRow& row : rows) {
        list.push_back({{"caption", row.caption},
                        {"drawings", row.drawings},
                        {"median", row.median},
                        {"low", row.hasInterval ? json(row.low) : json(nullptr)},
                        {"high", row.hasInterval ? json(row.high) : json(nullptr)},
                        {"earlyDrawings", row.earlyDrawings},
                        {"earlyMedian", row.earlyMedian},
                        {"lateDrawings", row.lateDrawings},
                        {"lateMedian", row.lateMedian}});
    }
    return list;
}

}  // namespace tevora
