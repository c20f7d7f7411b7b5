/*
 * Turns tickets and the balance worked out from them into JSON. Small helpers build the object for
 * one ticket, one set of figures or one outcome, and the public functions put these together.
 * ticketListJson builds its whole array in memory, while writeBalanceJson walks a small root
 * object and streams the two long lists at the places their keys mark.
 */
#include "json/ticket_json.h"

#include <sstream>
#include <string>
#include <vector>

#include "json/json_text.h"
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

// A row with an empty key still appears with its figures, its keyName set to null.
json rowsJson(const std::vector<BalanceRow>& rows, const char* keyName) {
    json list = json::array();
    for (const BalanceRow& row : rows) {
        json entry = figuresJson(row.figures);
        entry[keyName] = row.key.empty() ? json(nullptr) : json(row.key);
        list.push_back(entry);
    }
    return list;
}

json outcomeJson(const TicketResult& t) {
    return json{{"id", t.ticketId()},
                {"game", std::string(gameName(t.game()))},
                {"number", std::string(t.number())},
                {"kind", std::string(playKindName(t.kind()))},
                {"units", t.units()},
                {"draw", t.drawNo()},
                {"drawn", t.drawn()},
                {"spent", t.spent()},
                {"prize", t.prize() ? json(prizeName(*t.prize())) : json(nullptr)},
                {"won", t.won()},
                {"payoutKnown", t.payoutKnown()}};
}

// Each element is built, turned into text and dropped before the next one. The comma string is
// empty until the first element is out, so an empty vector gives [].
template <class Item, class ToJson>
void writeList(std::ostream& out, const std::vector<Item>& items, ToJson toJson) {
    out << '[';
    const char* comma = "";
    for (const Item& item : items) {
        out << comma << jsonText(toJson(item));
        comma = ",";
    }
    out << ']';
}

}  // namespace

json ticketListJson(std::span<const Ticket> tickets) {
    json list = json::array();
    for (const Ticket& t : tickets) {
        list.push_back(ticketJson(t));
    }
    return list;
}

void writeBalanceJson(std::ostream& out, const Balance& b) {
    json root = figuresJson(b.total);
    root["pendingSpent"] = b.pendingSpent;
    // Ticket-drawings whose random tickets count at the drawing's real payouts, and the others.
    root["randomBasis"] = {{"real", b.total.randomReal},
                           {"theoretical", b.total.randomTheoretical}};
    root["months"] = rowsJson(b.months, "month");
    root["years"] = rowsJson(b.years, "year");
    // The long lists are written in their places among the keys, which the object keeps sorted.
    root["drawings"] = nullptr;
    // These nulls never reach the output: the loop below matches the two keys by name and streams
    // the list instead. In key order, drawings follows balance and tickets follows spent.
    root["tickets"] = nullptr;
    out << '{';
    const char* comma = "";
    for (const auto& [key, value] : root.items()) {
        out << comma << jsonText(key) << ':';
        comma = ",";
        if (key == "drawings") {
            writeList(out, b.drawings, [](const BalanceRow& row) {
                json entry = figuresJson(row.figures);
                // The row's key must start with a number that fits an int, since std::stoi throws
                // otherwise. The draw goes out as a JSON number, while month and year keys stay
                // strings.
                entry["draw"] = std::stoi(row.key);
                return entry;
            });
        } else if (key == "tickets") {
            writeList(out, b.outcomes, outcomeJson);
        } else {
            out << jsonText(value);
        }
    }
    out << '}';
}

std::string balanceJsonText(const Balance& balance) {
    std::ostringstream text;
    writeBalanceJson(text, balance);
    return text.str();
}

}  // namespace tevora
