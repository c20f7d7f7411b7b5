/*
 * Turns tickets, their results and balances into the texts and tables that are shown, and form
 * input into tickets. Results and balance rows become tables of ready-made strings, with a
 * parallel list of ticket ids, and balanceSummary puts a balance into sentences. In the other
 * direction, readTicketForm reads typed text and ticketsOfCombinations takes digit combinations;
 * both let ticketRefusal decide what can be bought. Nothing here reads or writes the log.
 */
#include "tickets/ticket_view.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "store/numbers.h"

namespace tevora {

namespace {

// The text with full-width digits made half-width and spaces around it dropped.
std::string halfWidth(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Full-width digits are the three UTF-8 bytes EF BC 90 to EF BC 99. For "３" the last byte
        // is 0x93, and 0x93 - 0x90 = 3 gives '3'. The loop's own step passes the first byte, i +=
        // 2 the other two.
        if (b == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBC &&
            static_cast<unsigned char>(text[i + 2]) >= 0x90 &&
            static_cast<unsigned char>(text[i + 2]) <= 0x99) {
            out += static_cast<char>('0' + (static_cast<unsigned char>(text[i + 2]) - 0x90));
            i += 2;
        } else {
            out += text[i];
        }
    }
    const std::size_t first = out.find_first_not_of(' ');
    const std::size_t last = out.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

// A whole number of at most five digits; -1 when the text is not one.
int formNumber(std::string_view text) {
    const std::string digits = halfWidth(text);
    // The limit of five digits keeps std::stoi within int, and allowing digits alone keeps it from
    // throwing. "００12" reads as 12, while "-3" and an empty box give -1.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    return std::stoi(digits);
}

std::string rateText(const BalanceFigures& f) {
    if (f.spent == 0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", f.returnRate() * 100.0);
    return text;
}

std::string outcomeText(const TicketResult& t) {
    // Asked before the prize, so that a ticket still waiting for its drawing is not shown as a
    // loss.
    if (!t.drawn()) {
        return "未抽せん";
    }
    if (!t.prize()) {
        return "はずれ";
    }
    return prizeLabel(*t.prize()) + " 当せん";
}

std::string bandText(const ReturnBand& band) {
    return yenText(band.low) + "〜" + yenText(band.high);
}

}  // namespace

TicketTable ticketTable(std::span<const TicketResult> outcomes) {
    TicketTable table;
    table.header = {"番号", "回", "ゲーム", "数字", "種類", "口数", "金額", "結果", "当せん金"};
    table.rows.reserve(outcomes.size());
    table.ticketIds.reserve(outcomes.size());
    for (const TicketResult& t : outcomes) {
        // The mark （理論） shows that the amount is a theoretical payout; balanceSummary explains it
        // to the reader. A ticket without a prize leaves the cell empty.
        const std::string won =
            t.prize() ? yenText(t.won()) + (t.payoutKnown() ? "" : "（理論）") : std::string();
        table.rows.push_back({decimalText(t.ticketId()), "第" + decimalText(t.drawNo()) + "回",
                              std::string(gameLabel(t.game())), std::string(t.number()),
                              std::string(playKindLabel(t.kind())), decimalText(t.units()) + "口",
                              yenText(t.spent()), outcomeText(t), won});
        table.ticketIds.push_back(t.ticketId());
    }
    return table;
}

TicketTable balanceTable(std::span<const BalanceRow> rows) {
    TicketTable table;
    table.header = {"", "購入", "当せん", "収支", "還元率", "無作為の期待", "無作為の95%の幅"};
    for (const BalanceRow& row : rows) {
        const BalanceFigures& f = row.figures;
        table.rows.push_back({row.label, yenText(f.spent), yenText(f.won),
                              signedYenText(f.balance()), rateText(f), yenText(f.randomExpected),
                              bandText(f.randomBand)});
        // A balance row stands for no single ticket. Log ids start from 1, so 0 cannot be mistaken
        // for one, and the list stays as long as rows.
        table.ticketIds.push_back(0);
    }
    return table;
}

std::string randomBasisText(const BalanceFigures& f) {
    if (f.randomTheoretical == 0) {
        return "実際の配当 " + decimalText(f.randomReal) + " 件";
    }
    if (f.randomReal == 0) {
        return "理論配当 " + decimalText(f.randomTheoretical) + " 件";
    }
    return "実際の配当 " + decimalText(f.randomReal) + " 件、配当の分からない回は理論配当 " +
           decimalText(f.randomTheoretical) + " 件";
}

std::vector<std::string> balanceSummary(const Balance& balance) {
    const BalanceFigures& f = balance.total;
    std::vector<std::string> lines;
    lines.push_back("購入 " + yenText(f.spent) + "、当せん " + yenText(f.won) + "、収支 " +
                    signedYenText(f.balance()) + "（還元率 " + rateText(f) + "）");
    lines.push_back("同じ回に同じ種類・口数の券を無作為な数字で買った場合: 平均 " +
                    yenText(f.randomExpected) + "、95%の幅 " + bandText(f.randomBand) + "（" +
                    randomBasisText(f) + "）");
    if (f.spent > 0) {
        // Both ends belong to the band: with a band of 0 to 5000 yen, winnings of 5000 are inside
        // it and 5001 are above.
        lines.push_back(f.won < f.randomBand.low ? "当せん金は無作為な券の95%の幅より少なめです。"
                        : f.won > f.randomBand.high ? "当せん金は無作為な券の95%の幅より多めです。"
                                                    : "当せん金は無作為な券の95%の幅の中です。"
                                                      "偶然で説明できる範囲です。");
    }
    if (f.unknownPayouts > 0) {
        lines.push_back("実際の配当が分からない当せん " + decimalText(f.unknownPayouts) +
                        " 件は理論配当（「理論」の印）で数えています。");
    }
    if (balance.pendingSpent > 0) {
        lines.push_back("まだ抽せんのない回の券 " + yenText(balance.pendingSpent) +
                        " は収支に含めていません。");
    }
    return lines;
}

TicketFormReading readTicketForm(const TicketForm& form) {
    TicketFormReading reading;
    Ticket ticket;
    ticket.game = form.game;
    ticket.kind = form.kind;
    ticket.number = halfWidth(form.number);
    // Text that is no number becomes -1 and goes on to ticketRefusal like any other value, so the
    // form has a single source of refusals.
    ticket.units = formNumber(form.units);
    ticket.firstDraw = formNumber(form.firstDraw);
    ticket.draws = formNumber(form.draws);
    ticket.note = form.note;
    if (std::optional<Notice> refusal = ticketRefusal(ticket)) {
        reading.refusal = std::move(refusal);
        return reading;
    }
    // Built before the ticket is moved into the reading. 5 units for 3 drawings cost 200 × 5 × 3 =
    // 3000 yen.
    reading.costText = decimalText(ticket.units) + "口 × " + decimalText(ticket.draws) +
                       "回 = " + yenText(ticket.price());
    reading.ticket = std::move(ticket);
    return reading;
}

PickedTickets ticketsOfCombinations(Game game, std::span<const Digits> combinations, PlayKind kind,
                                    int units, int firstDraw, int draws, const std::string& note) {
    PickedTickets picked;
    std::set<std::string> seen;
    for (const Digits& digits : combinations) {
        Ticket ticket;
        ticket.game = game;
        ticket.kind = kind;
        ticket.units = units;
        ticket.firstDraw = firstDraw;
        ticket.draws = draws;
        ticket.note = note;
        // Mini plays the last two digits, so it skips the highest place: 4, 7, 2 gives "72", where
        // the other kinds give "472".
        for (int p = kind == PlayKind::Mini ? 1 : 0; p < digitCount(game); ++p) {
            ticket.number += static_cast<char>('0' + digits[static_cast<std::size_t>(p)]);
        }
        // Compares the number as bought, so for mini 472 and 972 are both "72" and make one
        // ticket. Coming before the refusal, it also counts a repeated refused number only once in
        // leftOut.
        if (!seen.insert(ticket.number).second) {
            continue;
        }
        // Any refusal counts as left out, whatever its reason. showCost therefore checks units and
        // drawings beforehand, so that it can put the count down to the digits alone.
        if (ticketRefusal(ticket)) {
            ++picked.leftOut;
            continue;
        }
        picked.price += ticket.price();
        picked.tickets.push_back(std::move(ticket));
    }
    return picked;
}

std::string signedYenText(long long yen) {
    // The sign is put in front of the amount without its sign: -1200 becomes "-" and the text for
    // 1200. Zero gets no sign.
    return (yen > 0 ? "+" : yen < 0 ? "-" : "") + yenText(yen < 0 ? -yen : yen);
}

}  // namespace tevora
