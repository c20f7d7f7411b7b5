/*
 * Settles lottery tickets against drawn numbers and compares what they won with what randomly
 * chosen tickets would have returned. Each ticket is spread over its drawings, and each
 * ticket-drawing is resolved through lookups for the winning digits, date and real payout, giving
 * an outcome with a prize, money and a random return. The outcomes of one drawing then become
 * independent return parts, which are summed into bands for that drawing, its month, its year and
 * the running total. Amounts share one common unit, which has to be complete before a band is
 * counted. The rest turns outcomes into win notices that are told once, and reads the ticket log,
 * history and draw facts under one shared lock.
 */
#include "tickets/balance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>

#include "prediction/accumulation_common.h"
#include "store/data_files.h"
#include "store/game.h"
#include "store/history_check.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/platform.h"
#include "store/record_file.h"

namespace tevora {

namespace {

// The cumulative band is counted at this many drawings at most, spread over the range.
constexpr std::size_t kChartPoints = 60;
// Fewer ticket-drawings than this are counted faster than a thread starts.
constexpr std::size_t kOutcomesForAThread = 1000;

using Sparse = std::map<long long, double>;

// The previous record goes along because drawingState judges a record by its neighbour as well as
// by its own contents. A missing drawing gives no digits, which callers take as not drawn yet.
std::optional<Digits> recordWinning(const DrawRecord& record, Game game, long long drawNo,
                                    const DrawRecord& previous) {
    if (drawingState(record, previous, drawNo) == DrawingState::Missing) {
        return std::nullopt;
    }
    return winningDigits(game, record);
}

// Compares only as many places as the game has digits, so whatever Digits holds beyond them plays
// no part.
bool sameDigits(Game game, const Digits& a, const Digits& b) {
    return std::equal(a.begin(), a.begin() + digitCount(game), b.begin());
}

// A ticket wins at most one prize per drawing. Set 123 against winning 123 gives SetStraight,
// against 321 SetBox, and against 124 nothing.
std::optional<TicketKind> prizeOf(const Ticket& ticket, const Digits& winning) {
    const Digits mine = ticketDigits(ticket);
    const Game game = ticket.game;
    switch (ticket.kind) {
        case PlayKind::Straight:
            return sameDigits(game, mine, winning) ? std::optional(TicketKind::Straight)
                                                   : std::nullopt;
        case PlayKind::Box:
            return sameDigitsAnyOrder(game, mine, winning) ? std::optional(TicketKind::Box)
                                                           : std::nullopt;
        case PlayKind::Set:
            // The exact match has to be tested first: it also matches in any order, so the other
            // way round would turn every SetStraight into a SetBox.
            if (sameDigits(game, mine, winning)) {
                return TicketKind::SetStraight;
            }
            return sameDigitsAnyOrder(game, mine, winning) ? std::optional(TicketKind::SetBox)
                                                           : std::nullopt;
        case PlayKind::Mini:
            break;
    }
    // Mini looks at entries 1 and 2 of the digits and ignores entry 0, so 523 and 923 both match a
    // winning 123.
    return mine[1] == winning[1] && mine[2] == winning[2] ? std::optional(TicketKind::Mini)
                                                          : std::nullopt;
}

// The winning numbers of a game grouped by how many orders their digits have.
struct NumberClass {
    int orders = 1;
    int count = 0;
    // One number of the class, handed to theoreticalPayout where a payout has to be worked out for
    // the whole class.
    Digits example{};
};

// Built once per game on first use, so the returned reference stays valid for the rest of the run.
// Three-digit numbers fall into classes of 1, 3 and 6 orders holding 10, 270 and 720 numbers. The
// map keeps the classes in rising number of orders.
const std::vector<NumberClass>& numberClasses(Game game) {
    static const auto build = [](Game g) {
        std::map<int, NumberClass> classes;
        for (int n = 0; n < numberCount(g); ++n) {
            const Digits digits = digitsOfValue(g, n);
            NumberClass& c = classes[distinctOrders(g, digits)];
            // The first number met of a class sets its orders and example; later ones only raise
            // the count.
            if (c.count++ == 0) {
                c.orders = distinctOrders(g, digits);
                c.example = digits;
            }
        }
        std::vector<NumberClass> list;
        for (const auto& [orders, c] : classes) {
            list.push_back(c);
        }
        return list;
    };
    static const std::vector<NumberClass> n3 = build(Game::N3);
    static const std::vector<NumberClass> n4 = build(Game::N4);
    return game == Game::N3 ? n3 : n4;
}

// Numbers that can be bought as box or set.
int boxNumbers(Game game) {
    int count = 0;
    for (const NumberClass& c : numberClasses(game)) {
        // A number whose digits are all the same has a single order and is left out, which makes
        // 1000 - 10 = 990 for three digits.
        count += c.orders > 1 ? c.count : 0;
    }
    return count;
}

// One prize a ticket may return and its chance. The points of one ticket exclude each other, and
// whatever their chances leave of 1 is the chance of returning nothing.
struct Point {
    long long amount = 0;
    double chance = 0.0;
};

// What a random ticket of the kind returns when the winning number is of class winning.
std::vector<Point> conditionalReturn(const TicketOutcome& t, const NumberClass& winning) {
    const Game game = t.game;
    const auto pay = [&](TicketKind kind) {
        return theoreticalPayout(game, kind, winning.example).value_or(0) * t.units;
    };
    // Kept as a double so that the divisions below are not integer divisions, which would give 0.
    const double boxes = boxNumbers(game);
    switch (t.kind) {
        case PlayKind::Straight:
            return {{pay(TicketKind::Straight), 1.0 / numberCount(game)}};
        case PlayKind::Mini:
            // The Mini amount is set from the average return rather than from theoreticalPayout: a
            // hundred times the average at a chance of 1/100 has exactly that average as its mean.
            return {{kAverageReturnPerTicket * 100 * t.units, 1.0 / 100}};
        case PlayKind::Box:
            // Box and set tickets are drawn from numbers with more than one order, so none can
            // match here. No points means a certain return of zero.
            if (winning.orders == 1) {
                return {};
            }
            // Of the numbers a random box ticket may have, every order of the winning number wins:
            // 6 of 990 when the winning number is 123.
            return {{pay(TicketKind::Box), winning.orders / boxes}};
        case PlayKind::Set:
            break;
    }
    if (winning.orders == 1) {
        return {};
    }
    // One number matches exactly and the other orders win the box share, so for 123 the chances
    // are 1/990 and 5/990.
    return {{pay(TicketKind::SetStraight), 1.0 / boxes},
            {pay(TicketKind::SetBox), (winning.orders - 1) / boxes}};
}

// Adds one independent ticket to a distribution of amounts. Starting from a certain 0, a ticket
// returning 100 with chance 0.25 gives 0: 0.75 and 100: 0.25; a second such ticket gives 0:
// 0.5625, 100: 0.375 and 200: 0.0625.
Sparse convolved(const Sparse& a, const std::vector<Point>& points) {
    double rest = 1.0;
    for (const Point& p : points) {
        rest -= p.chance;
    }
    Sparse out;
    for (const auto& [amount, chance] : a) {
        // The ticket misses and the amount stays. Using += matters because different sums can land
        // on the same amount.
        out[amount] += chance * rest;
        for (const Point& p : points) {
            out[amount + p.amount] += chance * p.chance;
        }
    }
    return out;
}

// The map's order carries over, so a part lists its amounts once each, rising.
ReturnPart partOf(const Sparse& amounts) {
    return ReturnPart(amounts.begin(), amounts.end());
}

// The return of the random tickets of one drawing, as independent parts. Given the winning
// number, as at real payouts, every ticket is a part of its own. Otherwise a straight or ミニ
// ticket hits with the same chance whatever the winning number is, so it is a part of its own;
// box and set tickets of a game share its winning number and are counted together for each
// class of it.
using Parts = std::vector<ReturnPart>;
// Tickets with a real-payout return or of an independent kind are taken in the first loop; the
// second picks up just the box and set tickets that are left, so no ticket is counted twice.
Parts drawingReturn(std::span<const TicketOutcome> outcomes) {
    Parts parts;
    for (const TicketOutcome& t : outcomes) {
        if (t.randomAtReal) {
            parts.push_back(*t.randomAtReal);
        } else if (t.kind == PlayKind::Straight || t.kind == PlayKind::Mini) {
            // A default class is enough here, as the Straight and Mini cases never read the number
            // of orders.
            parts.push_back(partOf(convolved(Sparse{{0, 1.0}}, conditionalReturn(t, {}))));
        }
    }
    for (Game game : {Game::N3, Game::N4}) {
        Sparse mixed;
        bool any = false;
        for (const NumberClass& winning : numberClasses(game)) {
            // Once the class of the winning number is fixed, the tickets are convolved one after
            // another from a certain 0. A class with one order leaves them at 0.
            Sparse given{{0, 1.0}};
            for (const TicketOutcome& t : outcomes) {
                if (t.game == game && !t.randomAtReal &&
                    (t.kind == PlayKind::Box || t.kind == PlayKind::Set)) {
                    any = true;
                    given = convolved(given, conditionalReturn(t, winning));
                }
            }
            // The share of winning numbers in this class, 720/1000 = 0.72 for three different
            // digits. The weights add up to 1, so the mixture is again a whole distribution.
            const double weight = static_cast<double>(winning.count) / numberCount(game);
            for (const auto& [amount, chance] : given) {
                mixed[amount] += chance * weight;
            }
        }
        // Without such a ticket the mixture would be a certain 0, which would add a part without
        // changing any sum.
        if (any) {
            parts.push_back(partOf(mixed));
        }
    }
    return parts;
}

// What a random ticket like t returns at its drawing's real payouts, the winning number being
// winning; empty when a payout it could win, or the drawing's straight payout, is not known.
std::optional<ReturnPart> randomReturnAtReal(const TicketOutcome& t, const Digits& winning,
                                             const RealPayoutLookup& realPayout) {
    const auto paid = [&](TicketKind prize) -> std::optional<long long> {
        const std::optional<long long> perUnit = realPayout(t.drawNo, t.game, prize);
        return perUnit ? std::optional(*perUnit * t.units) : std::nullopt;
    };
    // The straight payout says the drawing's payouts are kept at all.
    const std::optional<long long> straight = paid(TicketKind::Straight);
    if (!straight) {
        return std::nullopt;
    }
    const int orders = distinctOrders(t.game, winning);
    const double boxes = boxNumbers(t.game);
    std::vector<Point> points;
    switch (t.kind) {
        case PlayKind::Straight:
            points.push_back({*straight, 1.0 / numberCount(t.game)});
            break;
        case PlayKind::Mini:
            if (const std::optional<long long> mini = paid(TicketKind::Mini)) {
                points.push_back({*mini, 1.0 / 100});
                break;
            }
            // An unknown payout gives up the whole result rather than counting it as zero; the
            // ticket is then counted at theoretical payouts.
            return std::nullopt;
        case PlayKind::Box:
            // A box ticket is never all one digit, so it cannot match such a winning number.
            if (orders > 1) {
                const std::optional<long long> box = paid(TicketKind::Box);
                if (!box) {
                    return std::nullopt;
                }
                points.push_back({*box, orders / boxes});
            }
            break;
        case PlayKind::Set:
            if (orders > 1) {
                const std::optional<long long> both = paid(TicketKind::SetStraight);
                const std::optional<long long> box = paid(TicketKind::SetBox);
                if (!both || !box) {
                    return std::nullopt;
                }
                points.push_back({*both, 1.0 / boxes});
                points.push_back({*box, (orders - 1) / boxes});
            }
            break;
    }
    // With no points, as for a box ticket when the winning number is all one digit, this is a
    // known return of 0 with chance 1, which differs from the empty result for an unknown payout.
    return partOf(convolved(Sparse{{0, 1.0}}, points));
}

// No division is needed, since the chances of a part add up to 1.
double meanOf(const ReturnPart& part) {
    double sum = 0.0;
    for (const auto& [amount, chance] : part) {
        sum += chance * static_cast<double>(amount);
    }
    return sum;
}

// Folds each amount the ticket could return into a greatest common divisor. A unit of 0 means
// nothing folded yet, because gcd(0, x) is x; amounts 90000, 15000 and 10000 take it from 0 to
// 90000, 15000 and 5000. An amount of 0 leaves it unchanged.
void addAmounts(const TicketOutcome& t, long long& unit) {
    if (t.randomAtReal) {
        for (const auto& [amount, chance] : *t.randomAtReal) {
            unit = std::gcd(unit, amount);
        }
        return;
    }
    // Theoretical payouts may differ by class, so the amounts of every class have to divide
    // evenly, not just those of one winning number.
    for (const NumberClass& c : numberClasses(t.game)) {
        for (const Point& p : conditionalReturn(t, c)) {
            unit = std::gcd(unit, p.amount);
        }
    }
}

// The drawings' outcomes that were registered, grouped by drawing in drawing order.
std::vector<std::vector<TicketOutcome>> byDrawing(std::span<const TicketOutcome> outcomes) {
    std::map<int, std::vector<TicketOutcome>> groups;
    for (const TicketOutcome& t : outcomes) {
        if (t.drawn) {
            groups[t.drawNo].push_back(t);
        }
    }
    std::vector<std::vector<TicketOutcome>> list;
    for (auto& [drawNo, group] : groups) {
        list.push_back(std::move(group));
    }
    return list;
}

long long unitOf(std::span<const TicketOutcome> outcomes) {
    long long unit = 0;
    for (const TicketOutcome& t : outcomes) {
        addAmounts(t, unit);
    }
    // If no outcome can return anything the divisor stays 0; 1 takes its place so that the unit is
    // never zero.
    return unit == 0 ? 1 : unit;
}

// Called once for each outcome and each sum it belongs to: its drawing, month, year and the total.
void addMoney(BalanceFigures& figures, const TicketOutcome& t) {
    figures.spent += t.spent;
    figures.won += t.won;
    figures.unknownPayouts += t.payoutKnown ? 0 : 1;
    figures.randomMean += t.randomMean;
    // Rounded anew from the unrounded sum each time instead of adding rounded values. Three means
    // of 0.4 give 1.2 and so 1, where rounding each first would give 0.
    figures.randomExpected = static_cast<long long>(nearestEven(figures.randomMean));
    ++(t.randomAtReal ? figures.randomReal : figures.randomTheoretical);
}

// Dates are numbers such as 20240315, which gives "2024". An unknown date of 0 gives the empty
// key, which balanceOf lists last.
std::string yearKey(int date) {
    return date == 0 ? std::string() : decimalText(date / 10000);
}

// One ticket at one of its drawings, the ticket by its place in the list.
struct TicketDrawing {
    int drawNo = 0;
    int ticketId = 0;
    std::size_t index = 0;
};

// The drawings fromDraw..toDraw of each ticket, by drawing, then by ticket id, then as listed.
std::vector<TicketDrawing> ticketDrawings(std::span<const Ticket> tickets, int fromDraw,
                                          int toDraw) {
    // Counts first so that the list is allocated once. The sums are in long long because last -
    // first + 1 could pass the range of int; a ticket wholly outside the range adds 0.
    std::size_t count = 0;
    for (const Ticket& ticket : tickets) {
        const long long first = std::max(ticket.firstDraw, fromDraw);
        const long long last = std::min(ticket.lastDraw(), toDraw);
        count += last >= first ? static_cast<std::size_t>(last - first + 1) : 0;
    }
    std::vector<TicketDrawing> order;
    order.reserve(count);
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        const Ticket& ticket = tickets[i];
        const int last = std::min(ticket.lastDraw(), toDraw);
        for (int drawNo = std::max(ticket.firstDraw, fromDraw); drawNo <= last; ++drawNo) {
            order.push_back({drawNo, ticket.id, i});
        }
    }
    std::sort(order.begin(), order.end(), [](const TicketDrawing& a, const TicketDrawing& b) {
        // The place in the list breaks ties between equal ticket ids. std::sort does not keep
        // equal elements in order, so without it the result could vary.
        return std::tie(a.drawNo, a.ticketId, a.index) < std::tie(b.drawNo, b.ticketId, b.index);
    });
    return order;
}

// Any of the lookups may be empty. Without a winning number the outcome is not drawn and gets no
// prize and no real-payout return.
TicketOutcome outcomeOf(const Ticket& ticket, int drawNo, const DrawingSources& sources) {
    TicketOutcome t;
    t.ticketId = ticket.id;
    t.drawNo = drawNo;
    t.date = sources.date ? sources.date(drawNo) : 0;
    t.game = ticket.game;
    t.number = ticket.number;
    t.kind = ticket.kind;
    t.units = ticket.units;
    t.spent = kTicketPrice * ticket.units;
    const std::optional<Digits> winning =
        sources.winning ? sources.winning(drawNo, ticket.game) : std::nullopt;
    t.drawn = winning.has_value();
    if (winning) {
        t.prize = prizeOf(ticket, *winning);
    }
    if (t.prize) {
        const std::optional<long long> real =
            sources.realPayout ? sources.realPayout(drawNo, ticket.game, *t.prize) : std::nullopt;
        // The real payout is preferred; otherwise the theoretical one for the ticket's own digits
        // is used, and payoutKnown records which of the two it was.
        const long long perUnit =
            real ? *real
                 : theoreticalPayout(ticket.game, *t.prize, ticketDigits(ticket)).value_or(0);
        t.won = perUnit * ticket.units;
        t.payoutKnown = real.has_value();
    }
    if (winning && sources.realPayout) {
        // Has to come after the drawing, game, kind and units are set, since randomReturnAtReal
        // reads them from t.
        t.randomAtReal = randomReturnAtReal(t, *winning, sources.realPayout);
    }
    // The fallback mean is a fixed percentage of the price, divided as integers before the cast,
    // so a fraction is dropped.
    t.randomMean = t.randomAtReal ? meanOf(*t.randomAtReal)
                                  : static_cast<double>(t.spent * kPayoutPercent / 100);
    return t;
}

}  // namespace

// The lookup holds a view of the records, not a copy, so they have to outlive it. Drawing n is at
// index n - 1, and drawing 1 is judged against a default record as its predecessor.
WinningLookup winningFromHistory(std::span<const DrawRecord> records) {
    return [records](int drawNo, Game game) -> std::optional<Digits> {
        if (drawNo < 1 || static_cast<std::size_t>(drawNo) > records.size()) {
            return std::nullopt;
        }
        const auto i = static_cast<std::size_t>(drawNo - 1);
        return recordWinning(records[i], game, drawNo, i == 0 ? DrawRecord{} : records[i - 1]);
    };
}

// Keeps a reference to state, which has to outlive the lookup; later changes to the state show in
// its answers.
WinningLookup winningFromState(const AppState& state) {
    return [&state](int drawNo, Game game) -> std::optional<Digits> {
        if (drawNo < 1 || drawNo > state.recordCount || !state.drawHistory.slot(drawNo)) {
            return std::nullopt;
        }
        return recordWinning(*state.drawHistory.slot(drawNo), game, drawNo,
                             *state.drawHistory.slot(drawNo - 1));
    };
}

std::string prizeLabel(TicketKind prize) {
    switch (prize) {
        case TicketKind::Straight:
            return "ストレート";
        case TicketKind::Box:
            return "ボックス";
        case TicketKind::SetStraight:
            return "セット（ストレート）";
        case TicketKind::SetBox:
            return "セット（ボックス）";
        case TicketKind::Mini:
            break;
    }
    return "ミニ";
}

std::string prizeName(TicketKind prize) {
    switch (prize) {
        case TicketKind::Straight:
            return "straight";
        case TicketKind::Box:
            return "box";
        case TicketKind::SetStraight:
            return "set-straight";
        case TicketKind::SetBox:
            return "set-box";
        case TicketKind::Mini:
            break;
    }
    return "mini";
}

// The widest int range leaves every ticket's drawings uncut. The outcomes are kept whole here,
// random returns included, which balanceOf avoids for large logs.
std::vector<TicketOutcome> ticketOutcomes(std::span<const Ticket> tickets,
                                          const DrawingSources& sources) {
    std::vector<TicketOutcome> outcomes;
    const std::vector<TicketDrawing> order =
        ticketDrawings(tickets, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    outcomes.reserve(order.size());
    for (const TicketDrawing& at : order) {
        outcomes.push_back(outcomeOf(tickets[at.index], at.drawNo, sources));
    }
    return outcomes;
}

// A compact copy for keeping many results: the random return is not copied, the fields are
// narrowed, and no prize is stored as -1. Units have to fit 16 bits, and a number longer than
// kNumberSize is cut.
TicketResult::TicketResult(const TicketOutcome& outcome)
    : won_(outcome.won),
      ticketId_(outcome.ticketId),
      drawNo_(outcome.drawNo),
      units_(static_cast<std::int16_t>(outcome.units)),
      game_(outcome.game),
      kind_(static_cast<std::uint8_t>(outcome.kind)),
      prize_(outcome.prize ? static_cast<std::int8_t>(*outcome.prize) : std::int8_t{-1}),
      drawn_(outcome.drawn),
      payoutKnown_(outcome.payoutKnown),
      numberSize_(static_cast<std::uint8_t>(std::min(outcome.number.size(), kNumberSize))) {
    std::copy_n(outcome.number.begin(), numberSize_, number_.begin());
}

std::optional<TicketKind> TicketResult::prize() const {
    return prize_ < 0 ? std::nullopt : std::optional(static_cast<TicketKind>(prize_));
}

// Only drawn outcomes add parts, while the unit is taken over all of them. It may be finer than
// needed but still divides every amount.
ReturnDistribution randomReturnDistribution(std::span<const TicketOutcome> outcomes) {
    CountedParts parts;
    for (const std::vector<TicketOutcome>& drawing : byDrawing(outcomes)) {
        countParts(parts, drawingReturn(drawing));
    }
    return sumDistribution(parts, unitOf(outcomes));
}

// Works in three stages: one pass over the drawings gathers money and return parts, then the bands
// are counted, partly on a second thread, and last the rows and chart points are filled in.
Balance balanceOf(std::span<const Ticket> tickets, const DrawingSources& sources, int fromDraw,
                  int toDraw) {
    Balance balance;
    std::vector<TicketDrawing> order = ticketDrawings(tickets, fromDraw, toDraw);
    balance.outcomes.reserve(order.size());
    long long unit = 0;
    // One entry for each drawing that has a drawn ticket. parts, balance.drawings and reached grow
    // together, so one index means the same drawing in all three.
    std::vector<Parts> parts;
    CountedParts all;
    std::map<std::string, std::pair<BalanceFigures, CountedParts>> months;
    std::map<std::string, std::pair<BalanceFigures, CountedParts>> years;
    // The drawings of each month and year; the first of either is a start of the sum so far.
    std::map<std::string, std::vector<std::size_t>> monthDrawings;
    std::map<std::string, std::vector<std::size_t>> yearDrawings;
    // The total after each drawing, for the chart.
    struct Reached {
        int drawNo = 0;
        BalanceFigures total;
    };
    std::vector<Reached> reached;
    // A drawing's outcomes are whole only while it is counted: a full log's would not fit.
    std::vector<TicketOutcome> drawing;
    // The inner loop moves i past all entries of one drawing, which relies on the list being
    // sorted by drawing.
    for (std::size_t i = 0; i < order.size();) {
        const int drawNo = order[i].drawNo;
        drawing.clear();
        for (; i < order.size() && order[i].drawNo == drawNo; ++i) {
            TicketOutcome t = outcomeOf(tickets[order[i].index], drawNo, sources);
            // Pending tickets are folded in too; that can only make the unit finer.
            addAmounts(t, unit);
            balance.outcomes.emplace_back(t);
            if (t.drawn) {
                drawing.push_back(std::move(t));
            } else {
                balance.pendingSpent += t.spent;
            }
        }
        // Skipping before anything is appended keeps the lists of drawings in step; the pending
        // money has been added by then.
        if (drawing.empty()) {
            continue;
        }
        parts.push_back(drawingReturn(drawing));
        countParts(all, parts.back());
        const int date = drawing.front().date;
        auto& month = months[monthKey(date)];
        auto& year = years[yearKey(date)];
        countParts(month.second, parts.back());
        countParts(year.second, parts.back());
        monthDrawings[monthKey(date)].push_back(parts.size() - 1);
        yearDrawings[yearKey(date)].push_back(parts.size() - 1);
        BalanceRow row;
        row.key = decimalText(drawNo);
        row.label = "第" + row.key + "回";
        for (const TicketOutcome& t : drawing) {
            addMoney(row.figures, t);
            addMoney(balance.total, t);
            addMoney(month.first, t);
            addMoney(year.first, t);
        }
        balance.drawings.push_back(std::move(row));
        // A copy of the total as it stands after this drawing, since the total goes on growing.
        reached.push_back({drawNo, balance.total});
    }
    unit = unit == 0 ? 1 : unit;
    // Not held while the bands are counted, the largest part of the work.
    order = {};
    drawing = {};
    const std::vector<BalanceRow>& drawings = balance.drawings;
    // Rounded up, so 130 drawings give a step of 3: 43 regular points and the last drawing, 44 in
    // all. With no drawings the step is 0, but the loops that divide by it do not run.
    const std::size_t step = (drawings.size() + kChartPoints - 1) / kChartPoints;
    // The sum so far is read at the chart's points and where the first month or year ends: a
    // month or year of the drawings up to one has that sum's band rather than a sum of its own.
    std::vector<std::size_t> reads;
    for (std::size_t d = 0; d < drawings.size(); ++d) {
        if ((d + 1) % step == 0 || d + 1 == drawings.size()) {
            reads.push_back(d);
        }
    }
    std::map<std::string, std::size_t> startGroups[2];  // each with its last drawing
    for (std::size_t g = 0; g < 2; ++g) {
        const auto& group = g == 0 ? monthDrawings : yearDrawings;
        for (const auto& [key, list] : group) {
            // The positions in a list are distinct and rising, so the last one equals the length
            // less one only when the list is 0, 1, 2 and so on without a gap. {0, 1, 2} passes and
            // {3, 4} does not. A lone group is left out because it takes the total's band.
            if (group.size() > 1 && list.back() + 1 == list.size()) {
                startGroups[g][key] = list.back();
                reads.push_back(list.back());
            }
        }
    }
    // A chart point may also end a first month or year. Sorting and removing repeats leaves one
    // band per read and lets sofarAt search by halves.
    std::sort(reads.begin(), reads.end());
    reads.erase(std::unique(reads.begin(), reads.end()), reads.end());
    // The sum so far never passes the whole sum's upper quantile, which bounds its list. It is
    // counted beside the months and years where there is a second thread: each is a sum of its
    // own, and together they are most of the work.
    std::vector<ReturnBand> readBands;
    // An exception leaving a thread's function would end the program, so it is carried here and
    // thrown again after the join.
    std::exception_ptr failure;
    const auto countSofar = [&] {
        try {
            if (!drawings.empty()) {
                readBands = runningBands(parts, all, unit, reads);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    };
    std::optional<std::thread> sofar;
    // While the thread runs, parts, all, unit and reads are only read on both sides, and readBands
    // and failure belong to countSofar. Neither of those two may be touched before the join.
    if (balance.outcomes.size() >= kOutcomesForAThread && workerThreadCount(0) > 1) {
        sofar.emplace(countSofar);
    } else {
        countSofar();
    }
    // A year or month of every drawing, as a first year's is, has the whole band, taken below.
    // Each drawing's own band is counted here too, while the sum so far is.
    std::map<std::string, ReturnBand> groupBands[2];
    std::vector<ReturnBand> drawingBands;
    try {
        for (const Parts& drawingParts : parts) {
            drawingBands.push_back(sequenceBand(drawingParts, unit));
        }
        for (std::size_t g = 0; g < 2; ++g) {
            const auto& group = g == 0 ? months : years;
            for (const auto& [key, figures] : group) {
                // Groups starting at the first drawing get their band from the running sum, and a
                // lone group from the total, so only the others need a sum of their own.
                if (group.size() > 1 && startGroups[g].count(key) == 0) {
                    groupBands[g][key] = sumBand(figures.second, unit);
                }
            }
        }
    } catch (...) {
        // Destroying a thread that has not been joined ends the program, and this one still uses
        // local variables, so it has to finish before the exception goes on.
        if (sofar) {
            sofar->join();
        }
        throw;
    }
    if (sofar) {
        sofar->join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Valid only for positions that are in reads, where the search finds the exact entry;
    // readBands has its bands in the same order.
    const auto sofarAt = [&](std::size_t d) {
        return readBands[static_cast<std::size_t>(std::lower_bound(reads.begin(), reads.end(), d) -
                                                  reads.begin())];
    };
    for (std::size_t g = 0; g < 2; ++g) {
        for (const auto& [key, d] : startGroups[g]) {
            groupBands[g][key] = sofarAt(d);
        }
    }
    for (std::size_t d = 0; d < drawings.size(); ++d) {
        BalanceRow& row = balance.drawings[d];
        row.figures.randomBand = drawingBands[d];
        // The same condition that filled reads, so each chart point has its band.
        if ((d + 1) % step == 0 || d + 1 == drawings.size()) {
            const ReturnBand sofar = sofarAt(d);
            const BalanceFigures& total = reached[d].total;
            CumulativePoint point;
            point.drawNo = reached[d].drawNo;
            point.balance = total.balance();
            point.expectedBalance = total.randomExpected - total.spent;
            // The bands are of money returned; taking off the money spent puts them on the scale
            // of the balance. With 1000 spent, a band of 0 to 900 becomes -1000 to -100.
            point.bandLow = sofar.low - total.spent;
            point.bandHigh = sofar.high - total.spent;
            balance.cumulative.push_back(point);
            // The sum up to the last drawing is the whole sum. The month and year rows below rely
            // on this band being set.
            if (d + 1 == drawings.size()) {
                balance.total.randomBand = sofar;
            }
        }
    }
    for (std::size_t g = 0; g < 2; ++g) {
        const auto& group = g == 0 ? months : years;
        std::vector<BalanceRow>& rows = g == 0 ? balance.months : balance.years;
        for (const auto& [key, figures] : group) {
            BalanceRow row;
            row.key = key;
            row.label = key.empty() ? "日付不明" : key;
            row.figures = figures.first;
            // Each group that is not alone has a band by now, from its own sum or from the running
            // one, so at() finds its key.
            row.figures.randomBand =
                group.size() == 1 ? balance.total.randomBand : groupBands[g].at(key);
            rows.push_back(std::move(row));
        }
        // The empty key sorts first; a drawing without a date is listed last.
        if (!rows.empty() && rows.front().key.empty()) {
            // Moves the first row to the end and keeps the order of the others: "", 2023, 2024
            // becomes 2023, 2024, "".
            std::rotate(rows.begin(), rows.begin() + 1, rows.end());
        }
    }
    return balance;
}

// One line for each winning outcome of the drawing; an amount that rests on a theoretical payout
// is marked as such.
std::vector<std::string> winNotices(std::span<const TicketOutcome> outcomes, int drawNo) {
    std::vector<std::string> lines;
    for (const TicketOutcome& t : outcomes) {
        if (t.drawNo != drawNo || !t.prize) {
            continue;
        }
        lines.push_back("第" + decimalText(drawNo) + "回：" + prizeLabel(*t.prize) + " " +
                        decimalText(t.units) + "口 当せん " + yenText(t.won) +
                        (t.payoutKnown ? "" : "（理論）"));
    }
    return lines;
}

// Notes wins as already told without making lines, so that a later news call reports only those
// that came after.
void WinWatch::prime(std::span<const TicketOutcome> outcomes) {
    for (const TicketOutcome& t : outcomes) {
        if (t.prize) {
            told_.emplace(t.ticketId, t.drawNo);
        }
    }
}

std::vector<std::string> WinWatch::news(std::span<const TicketOutcome> outcomes) {
    std::vector<std::string> lines;
    for (const TicketOutcome& t : outcomes) {
        // emplace succeeds just the first time a ticket and drawing are seen, so each win is told
        // once over repeated calls. An outcome without a prize is not noted and can still be
        // reported once its drawing is registered.
        if (t.prize && told_.emplace(t.ticketId, t.drawNo).second) {
            const TicketOutcome* one = &t;
            for (std::string& line : winNotices(std::span(one, 1), t.drawNo)) {
                lines.push_back(std::move(line));
            }
        }
    }
    return lines;
}

// The lock is held until the whole book is read, so the log, history and facts come from the same
// moment.
TicketBook readTicketBook(const std::filesystem::path& folder) {
    // Taking the lock makes no file, so a folder without a log or a history is left as it is.
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared);
    return readTicketBook(folder, lock);
}

TicketBook readTicketBook(const std::filesystem::path& folder, const HistoryLock& lock) {
    TicketBook book;
    TicketLogReading reading = readTicketLog(folder, lock);
    // Without a readable log nothing more is read. A history that fails to read, by contrast,
    // leaves the log in the book and the history at its default.
    if (reading.failure) {
        book.failure = std::move(reading.failure);
        return book;
    }
    book.log = std::move(reading.log);
    std::error_code ec;
    if (!std::filesystem::exists(resolveDataFile(folder, kHistoryFileName), ec)) {
        return book;  // opening it would make an empty one
    }
    HistoryReading history = readWholeHistory(folder);
    if (!history.failure) {
        book.history = std::move(history.records);
    }
    book.facts = readDrawFacts(folder, lock).facts;
    return book;
}

// 20240315 gives "2024-03" and 20241105 gives "2024-11". The leading zero makes the text order of
// the keys the order of the months, which balanceOf's maps rely on.
std::string monthKey(int date) {
    if (date <= 0) {
        return {};
    }
    const int year = date / 10000;
    const int month = date / 100 % 100;
    return decimalText(year) + (month < 10 ? "-0" : "-") + decimalText(month);
}

}  // namespace tevora
