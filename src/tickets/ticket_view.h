#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "record/payouts.h"
#include "tickets/balance.h"
#include "tickets/ticket_log.h"

namespace tevora {

// What the tickets window and its printout show, as texts.
struct TicketTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> ticketIds;  // the ticket of each row
};

// One row per ticket and drawing: its number, game, digits, kind, units, drawing, price and
// outcome ("未抽せん", "はずれ", or the prize and its amount, "理論" beside a theoretical one).
TicketTable ticketTable(std::span<const TicketResult> outcomes);

// One row per drawing, month or year: spent, won, balance, return rate, what random tickets
// give and their band.
TicketTable balanceTable(std::span<const BalanceRow> rows);

// What random tickets are counted at, each with its ticket-drawings: "実際の配当 120 件、配当の
// 分からない回は理論配当 30 件"; one of them alone when the other has none.
std::string randomBasisText(const BalanceFigures& f);

// The lines above the tables: the totals, the band, the wins at theoretical payouts and the
// tickets still to be drawn.
std::vector<std::string> balanceSummary(const Balance& balance);

// The tickets a window would add from typed fields; the "注意" when one is not a ticket.
struct TicketForm {
    Game game = Game::N3;
    std::string number;
    PlayKind kind = PlayKind::Straight;
    std::string units = "1";
    std::string firstDraw;
    std::string draws = "1";
    std::string note;
};
struct TicketFormReading {
    std::optional<Ticket> ticket;
    std::optional<Notice> refusal;
    std::string costText;  // "3口 × 2回 = 1,200円", or empty when the form is not a ticket
};
TicketFormReading readTicketForm(const TicketForm& form);

// Tickets of the given combinations, one per distinct number that can be bought as kind (a
// ミニ takes the last two digits), with how many were left out because they cannot.
struct PickedTickets {
    std::vector<Ticket> tickets;
    int leftOut = 0;
    long long price = 0;
};
PickedTickets ticketsOfCombinations(Game game, std::span<const Digits> combinations, PlayKind kind,
                                    int units, int firstDraw, int draws, const std::string& note);

// The text of a balance figure in yen with its sign: "+1,200円", "-3,400円".
std::string signedYenText(long long yen);

}  // namespace tevora
