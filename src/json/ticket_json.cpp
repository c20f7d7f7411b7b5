#include "json/ticket_json.h"

#include <string>
#include <vector>

#include "store/numbers.h"

namespace tevora {

namespace {

using nlohmann::json;

json ticketJson(const Ticket& t) {
    return json{{"id", t.id},         {"game", std::string(gameName(t.game))},
                {"number", t.number}, {"kind", std::string(playKindName(t.kind))},
                {"units", t.units},   {"from", t.firstDraw},
                {"draws", t.draws},   {"price", t.price()},
                {"note", t.note}};
}

json figuresJson(const BalanceFigures& f) {
    return json{{"spent", f.spent},
                {"won", f.won},
                {"balance", f.balance()},
                {"returnRate", f.returnRate()},
                {"unknownPayouts", f.unknownPayouts},
                {"randomExpected", f.randomExpected},
                {"randomBand", {{"low", f.randomBand.low}, {"high", f.randomBand.high}}}};
}

json rowsJson(const std::vector<BalanceRow>& rows, const char* keyName) {
    json list = json::array();
    for (const BalanceRow& row : rows) {
        json entry = figuresJson(row.figures);
        entry[keyName] = row.key.empty() ? json(nullptr) : json(row.key);
        list.push_back(entry);
    }
    return list;
}

}  // namespace

json ticketListJson(std::span<const Ticket> tickets) {
    json list = json::array();
    for (const Ticket& t : tickets) {
        list.push_back(ticketJson(t));
    }
    return list;
}

json balanceJson(const Balance& b) {
    json root = figuresJson(b.total);
    root["pendingSpent"] = b.pendingSpent;
    // Ticket-drawings whose random tickets count at the drawing's real payouts, and the others.
    root["randomBasis"] = {{"real", b.total.randomReal},
                           {"theoretical", b.total.randomTheoretical}};
    json drawings = json::array();
    for (const BalanceRow& row : b.drawings) {
        json entry = figuresJson(row.figures);
        entry["draw"] = std::stoi(row.key);
        drawings.push_back(entry);
    }
    root["drawings"] = drawings;
    root["months"] = rowsJson(b.months, "month");
    root["years"] = rowsJson(b.years, "year");
    json tickets = json::array();
    for (const TicketOutcome& t : b.outcomes) {
        tickets.push_back({{"id", t.ticketId},
                           {"game", std::string(gameName(t.game))},
                           {"number", t.number},
                           {"kind", std::string(playKindName(t.kind))},
                           {"units", t.units},
                           {"draw", t.drawNo},
                           {"drawn", t.drawn},
                           {"spent", t.spent},
                           {"prize", t.prize ? json(prizeName(*t.prize)) : json(nullptr)},
                           {"won", t.won},
                           {"payoutKnown", t.payoutKnown}});
    }
    root["tickets"] = tickets;
    return root;
}

}  // namespace tevora
