/*
 * Works out what a set of tickets costs, its chance of any win and its average return, and
 * supplies the tickets from typed text or a filter. planOf prices each ticket through lineOf and
 * prizeReturn, then counts the winning numbers of the whole set in a separate pass, because
 * tickets can overlap. sortByPayout changes only the order of the lines, so the totals stay valid.
 * The text functions at the end read a finished plan and change nothing.
 */
#include "planner/ticket_plan.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "payouts/payout_text.h"
#include "record/payouts.h"
#include "store/numbers.h"

namespace tevora {

namespace {

// Reads the digits as one decimal number, so 0, 1, 2 is 12. planOf uses it as an index, which
// stays below numberCount because each place holds one digit.
int valueOf(Game game, const Digits& d) {
    int value = 0;
    for (int p = 0; p < digitCount(game); ++p) {
        value = value * 10 + d[static_cast<std::size_t>(p)];
    }
    return value;
}

// What one unit returns on average for one prize: its chance times its payout.
double prizeReturn(const PayoutModel& model, Game game, TicketKind prize, const Digits& d,
                   const RecentNumbers& recent, int hits) {
    // A prize with no theoretical payout for these digits adds nothing to the return.
    const std::optional<long long> theory = theoreticalPayout(game, prize, d);
    if (!theory) {
        return 0.0;
    }
    const std::optional<PayoutEstimate> e = model.estimate(game, prize, d, recent);
    // The cast comes first so that the division is not done in whole numbers, where 6 / 1000 would
    // be 0. With 6 hits in 1000, a theoretical payout of 15000 and a ratio of 1.10, a unit returns
    // 99. Without an estimate the ratio is 1, the plain theoretical payout.
    return static_cast<double>(hits) / numberCount(game) * static_cast<double>(*theory) *
           (e ? e->ratio : 1.0);
}

PlanLine lineOf(const PayoutModel& model, const Ticket& ticket, const RecentNumbers& recent) {
    PlanLine line;
    line.ticket = ticket;
    const Game game = ticket.game;
    const Digits d = ticketDigits(ticket);
    // The number of different arrangements of the digits: 6 for 123, 3 for 112, 1 for 111.
    const int orders = distinctOrders(game, d);
    double perUnit = 0.0;
    switch (ticket.kind) {
        case PlayKind::Straight:
            line.winningNumbers = 1;
            line.payout = model.estimate(game, TicketKind::Straight, d, recent);
            perUnit = prizeReturn(model, game, TicketKind::Straight, d, recent, 1);
            break;
        case PlayKind::Box:
            line.winningNumbers = orders;
            line.payout = model.estimate(game, TicketKind::Box, d, recent);
            perUnit = prizeReturn(model, game, TicketKind::Box, d, recent, orders);
            break;
        case PlayKind::Set:
            line.winningNumbers = orders;
            line.payout = model.estimate(game, TicketKind::SetStraight, d, recent);
            // A set wins one prize on the exact order and another on the rest, so the orders are
            // split to count none twice: for 123, 1 and 5. The payout shown on the line is that of
            // the exact order alone.
            perUnit = prizeReturn(model, game, TicketKind::SetStraight, d, recent, 1) +
                      prizeReturn(model, game, TicketKind::SetBox, d, recent, orders - 1);
            break;
        case PlayKind::Mini:
            // A mini wins on its last two digits, which one number in a hundred shares: 10 of
            // 1000.
            line.winningNumbers = numberCount(game) / 100;
            line.payout = model.estimate(game, TicketKind::Mini, d, recent);
            perUnit = prizeReturn(model, game, TicketKind::Mini, d, recent, line.winningNumbers);
            break;
    }
    line.chance = static_cast<double>(line.winningNumbers) / numberCount(game);
    // Dividing by the price of one unit makes the rate independent of how many units are bought.
    line.expectedReturnRate = perUnit / static_cast<double>(kTicketPrice);
    return line;
}

}  // namespace

Plan planOf(const PayoutModel& model, const DrawFacts& facts, Game game, int target,
            std::span<const Ticket> tickets) {
    Plan plan;
    plan.game = game;
    plan.target = target;
    plan.numbers = numberCount(game);
    const RecentNumbers recent = recentNumbers(facts, game, target);
    // Three marks for what the set covers: exact numbers by value, boxes by their digits in any
    // order, and minis by the last two digits.
    std::vector<bool> straight(static_cast<std::size_t>(plan.numbers), false);
    std::unordered_set<uint32_t> boxes;
    std::array<bool, 100> minis{};
    for (const Ticket& ticket : tickets) {
        PlanLine line = lineOf(model, ticket, recent);
        const Digits d = ticketDigits(ticket);
        if (ticket.kind == PlayKind::Mini) {
            // For a mini the two digits sit in places 1 and 2, so "05" marks entry 5.
            minis[static_cast<std::size_t>(d[1] * 10 + d[2])] = true;
        } else {
            // A box or set marks its own number here as well; its other orders are covered by the
            // bag added below.
            straight[static_cast<std::size_t>(valueOf(game, d))] = true;
        }
        if (ticket.kind == PlayKind::Box || ticket.kind == PlayKind::Set) {
            boxes.insert(digitBag(game, d));
        }
        plan.cost += ticket.price();
        // The rate is per yen spent, so it is multiplied by the price of the whole ticket to give
        // money.
        plan.expectedReturn += line.expectedReturnRate * static_cast<double>(ticket.price());
        plan.lines.push_back(std::move(line));
    }
    // Each possible number is tested once against all marks, so overlaps count once: a straight
    // 123 and a box 123 together win on 6 numbers, not 7. Adding up the chances of the lines would
    // give too much.
    for (int w = 0; w < plan.numbers; ++w) {
        const Digits d = digitsOfValue(game, w);
        if (straight[static_cast<std::size_t>(w)] || boxes.count(digitBag(game, d)) > 0 ||
            (game == Game::N3 && minis[static_cast<std::size_t>(w % 100)])) {
            ++plan.anyWinNumbers;
        }
    }
    plan.theoreticalReturn =
        static_cast<double>(plan.cost) * static_cast<double>(kPayoutPercent) / 100.0;
    return plan;
}

void sortByPayout(Plan& plan) {
    std::stable_sort(plan.lines.begin(), plan.lines.end(),
                     [](const PlanLine& a, const PlanLine& b) {
                         // Lines with an estimate come before those without. Past this test both
                         // have one or both lack one, which keeps the order consistent for the
                         // sort.
                         if (a.payout.has_value() != b.payout.has_value()) {
                             return a.payout.has_value();
                         }
                         if (a.payout && a.payout->ratio != b.payout->ratio) {
                             return a.payout->ratio > b.payout->ratio;
                         }
                         // Equal ratios, and lines without estimates, fall back to the number as
                         // text; lines equal in that too keep their earlier order.
                         return a.ticket.number < b.ticket.number;
                     });
}

std::vector<Digits> filteredNumbers(Game game, const PlanFilter& filter, const DrawFacts& facts,
                                    int target) {
    // Uses the filter's own count of drawings to exclude, apart from the recent numbers planOf
    // gives the model.
    const RecentNumbers recent = recentNumbers(facts, game, target, filter.excludeRecent);
    // The orders of three or four different digits, 3! and 4!; fewer means that some digit
    // repeats.
    const int all = game == Game::N3 ? 6 : 24;
    std::vector<Digits> numbers;
    for (int w = 0; w < numberCount(game); ++w) {
        const Digits d = digitsOfValue(game, w);
        int sum = 0;
        bool allowed = true;
        for (int p = 0; p < digitCount(game); ++p) {
            const auto i = static_cast<std::size_t>(p);
            sum += d[i];
            allowed = allowed && filter.columns[i][static_cast<std::size_t>(d[i])];
        }
        const int orders = distinctOrders(game, d);
        // Repeated leaves out equal digits, so 112 with 3 orders is Repeated, while 111 with 1
        // order is only AllEqual.
        const bool shaped = filter.shape == PlanShape::Any ||
                            (filter.shape == PlanShape::AllDifferent && orders == all) ||
                            (filter.shape == PlanShape::Repeated && orders != all && orders != 1) ||
                            (filter.shape == PlanShape::AllEqual && orders == 1);
        // Both sum bounds are inclusive: a low and high of 10 keep exactly the numbers that add up
        // to 10.
        if (!allowed || !shaped || sum < filter.sumLow || sum > filter.sumHigh ||
            (filter.excludeDateLike && dateLikeNumber(game, d)) ||
            std::find(recent.begin(), recent.end(), d) != recent.end()) {
            continue;
        }
        numbers.push_back(d);
    }
    return numbers;
}

// Splits the text at commas, spaces, tabs and line breaks and makes a ticket of each word. A
// repeated number stays as a second ticket and is paid for twice.
PlanTickets ticketsOfText(Game game, PlayKind kind, int target, std::string_view text) {
    PlanTickets result;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(", \t\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view word = text.substr(start, end - start);
        // Steps past the separator. After the last word start is one beyond the size, which ends
        // the loop: in "12,34" it goes 0, 3, 6.
        start = end + 1;
        // Separators in a row, as in "12, 34", or one at the end give empty words, which are not
        // errors.
        if (word.empty()) {
            continue;
        }
        Ticket ticket;
        ticket.game = game;
        ticket.kind = kind;
        ticket.number = std::string(word);
        ticket.firstDraw = target;
        if (std::optional<Notice> refusal = ticketRefusal(ticket)) {
            // One refused word refuses the whole text and names the word; the tickets read so far
            // are cleared so that no partial set is planned.
            result.refusal = caution("「" + std::string(word) + "」: " + refusal->text);
            result.tickets.clear();
            return result;
        }
        result.tickets.push_back(std::move(ticket));
    }
    return result;
}

namespace {

std::string percentText(double share) {
    return formatted("%.1f%%", share * 100.0);
}

}  // namespace

std::vector<std::string> planLineTexts(const Plan& plan) {
    std::vector<std::string> texts;
    for (const PlanLine& line : plan.lines) {
        // The wording for a missing estimate matches prizeReturn, which then reckons with the
        // theoretical payout.
        const std::string payout = line.payout
                                       ? "配当の見込み 平均の " + ratioText(line.payout->ratio) +
                                             " 倍（" + ratioText(line.payout->low) + "〜" +
                                             ratioText(line.payout->high) + "）"
                                       : "配当の見込み なし（理論配当で計算）";
        texts.push_back(line.ticket.number + " " + std::string(playKindLabel(line.ticket.kind)) +
                        " " + decimalText(line.ticket.units) + "口  確率 " +
                        chanceText(line.winningNumbers, plan.numbers) + "  " + payout +
                        "  払戻の期待 " + percentText(line.expectedReturnRate));
    }
    return texts;
}

std::string planSummaryText(const Plan& plan) {
    // The returns are summed unrounded in planOf and brought to whole yen only here, so rounding
    // errors do not add up over the lines.
    return decimalText(static_cast<long long>(plan.lines.size())) + "通り、どれかが当たる確率 " +
           chanceText(plan.anyWinNumbers, plan.numbers) + "、購入額 " + yenText(plan.cost) +
           "、払戻の期待値 " + yenText(std::llround(plan.expectedReturn)) + "（" +
           percentText(plan.expectedReturnRate()) + "、理論配当なら " +
           yenText(std::llround(plan.theoreticalReturn)) + "・" + payoutPercentText() + "）";
}

}  // namespace tevora
