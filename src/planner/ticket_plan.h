#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "payouts/payout_model.h"
#include "store/draw_facts.h"
#include "store/notice.h"
#include "tickets/ticket_log.h"

namespace tevora {

// One ticket of a plan with what it is expected to return. Chance and return are per unit.
struct PlanLine {
    Ticket ticket;
    int winningNumbers = 0;  // drawn numbers that make the ticket win any prize
    double chance = 0.0;
    // The modelled payout of its main prize (straight, box, set-straight, mini) against the
    // theoretical one; empty where the model says nothing.
    std::optional<PayoutEstimate> payout;
    // What the ticket returns on average at modelled payouts, per yen staked: 0.45 where the
    // model says nothing.
    double expectedReturnRate = 0.0;
};

struct Plan {
    Game game = Game::N3;
    int target = 0;
    std::vector<PlanLine> lines;
    int anyWinNumbers = 0;           // drawn numbers that make at least one ticket win
    int numbers = 1000;              // 1000 or 10000
    long long cost = 0;              // yen, every unit of every ticket
    double expectedReturn = 0.0;     // yen at modelled payouts
    double theoreticalReturn = 0.0;  // yen at theoretical payouts: 45 % of the cost

    double anyWinChance() const { return static_cast<double>(anyWinNumbers) / numbers; }
    double expectedReturnRate() const {
        return cost == 0 ? 0.0 : expectedReturn / static_cast<double>(cost);
    }
};

// The plan of tickets, all of game and for drawing target. The chance of any win is counted over
// every number that can be drawn.
Plan planOf(const PayoutModel& model, const DrawFacts& facts, Game game, int target,
            std::span<const Ticket> tickets);

// Orders the lines by modelled payout, highest first; lines without one last, by number.
void sortByPayout(Plan& plan);

// The numbers of a game that pass the filters, in order.
enum class PlanShape { Any, AllDifferent, Repeated, AllEqual };
struct PlanFilter {
    std::array<std::array<bool, 10>, 4> columns{};  // the digits allowed in each place
    int sumLow = 0;
    int sumHigh = 36;
    PlanShape shape = PlanShape::Any;
    bool excludeDateLike = false;
    int excludeRecent = 0;  // leave out the winning numbers of as many drawings before target

    PlanFilter() {
        for (auto& column : columns) {
            column.fill(true);
        }
    }
};
std::vector<Digits> filteredNumbers(Game game, const PlanFilter& filter, const DrawFacts& facts,
                                    int target);

// Tickets of kind for each number of a text ("1234,5678" or with spaces), one unit each for the
// drawing target; a "注意" naming the first word that is no number of the game and kind.
struct PlanTickets {
    std::vector<Ticket> tickets;
    std::optional<Notice> refusal;
};
PlanTickets ticketsOfText(Game game, PlayKind kind, int target, std::string_view text);

// The plan's lines and totals as the command line and the window show them.
std::vector<std::string> planLineTexts(const Plan& plan);
std::string planSummaryText(const Plan& plan);

}  // namespace tevora
