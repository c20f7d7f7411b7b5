/*
 * Works out what a method's tickets would have returned at the payouts recorded for each drawing.
 * realMoneyOf handles one drawing, treating straight and box separately because either payout may
 * be unknown, and realMoneyOfTargets sums it per method. Stake, return and random return are added
 * together or not at all, so they stay comparable.
 */
#include "record/real_money.h"

#include <utility>

#include "prediction/combination_text.h"
#include "prediction/prediction_runs.h"
#include "store/numbers.h"

namespace tevora {

namespace {

// Numbers that can be bought as box: all but the ten of one digit repeated.
double boxNumbers(Game game) {
    return numberCount(game) - 10.0;
}

}  // namespace

// A new field has to be added here as well, or it would stay at zero in the totals.
RealMoneyFigures& RealMoneyFigures::operator+=(const RealMoneyFigures& other) {
    tickets += other.tickets;
    stake += other.stake;
    realReturn += other.realReturn;
    randomReturn += other.randomReturn;
    drawings += other.drawings;
    unknownDrawings += other.unknownDrawings;
    return *this;
}

RealMethodMoney& RealMethodMoney::operator+=(const RealMethodMoney& other) {
    straight += other.straight;
    box += other.box;
    return *this;
}

RealMethodMoney realMoneyOf(const PredictionSet& set, PredictionRun method,
                            const DrawRecord& winning, const DrawFacts& facts, int drawNo) {
    RealMethodMoney money;
    const Game game = runInfo(method).game;
    const std::optional<Digits> drawn = winningDigits(game, winning);
    if (!drawn) {
        return money;
    }
    const int orders = distinctOrders(game, *drawn);
    // An empty payout means unknown and differs from 0, which counts as a known drawing that paid
    // nothing.
    const std::optional<long long> straightPay =
        drawPayout(facts, drawNo, game, TicketKind::Straight);
    // A number of one digit repeated has no box prize: no box ticket can hit it.
    const std::optional<long long> boxPay = !prizeExists(game, TicketKind::Box, *drawn)
                                                ? std::optional<long long>(0)
                                                : drawPayout(facts, drawNo, game, TicketKind::Box);
    const std::vector<Digits> combinations = methodCombinations(set, method);
    // Without combinations the drawing counts neither as known nor as unknown.
    if (combinations.empty()) {
        return money;
    }
    // The conditional picks the counter itself, so exactly one of the two goes up for each kind,
    // once per drawing and not per ticket.
    ++(straightPay ? money.straight.drawings : money.straight.unknownDrawings);
    ++(boxPay ? money.box.drawings : money.box.unknownDrawings);
    for (const Digits& c : combinations) {
        if (straightPay) {
            ++money.straight.tickets;
            money.straight.stake += kTicketPrice;
            money.straight.randomReturn += static_cast<double>(*straightPay) / numberCount(game);
            if (c == *drawn) {
                money.straight.realReturn += *straightPay;
            }
        }
        // Combinations of one repeated digit cannot be bought as box, so box may have fewer
        // tickets than straight for the same drawing.
        if (!boxPay || !prizeExists(game, TicketKind::Box, c)) {
            continue;
        }
        ++money.box.tickets;
        money.box.stake += kTicketPrice;
        // A random box ticket hits with as many numbers as the drawn digits have orders, out of
        // those that can be bought. With 1000 numbers, six orders and a payout of 15000 that is
        // 15000 x 6 / 990, about 90.9. If the drawn number has no box prize, boxPay is 0 and the
        // ticket adds stake only.
        money.box.randomReturn += static_cast<double>(*boxPay) * orders / boxNumbers(game);
        if (sameDigitsAnyOrder(game, c, *drawn)) {
            money.box.realReturn += *boxPay;
        }
    }
    return money;
}

std::array<RealMethodMoney, 4> realMoneyOfTargets(std::span<const BacktestTarget> targets,
                                                  std::span<const DrawRecord> history,
                                                  const DrawFacts& facts) {
    std::array<RealMethodMoney, 4> money{};
    for (const BacktestTarget& t : targets) {
        // A target without a record in the history is passed over and does not show up in
        // unknownDrawings.
        if (t.target < 1 || static_cast<std::size_t>(t.target) > history.size()) {
            continue;
        }
        const DrawRecord& winning = history[static_cast<std::size_t>(t.target - 1)];
        for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
            money[m] += realMoneyOf(t.candidates, kContinuousOrder[m], winning, facts, t.target);
        }
    }
    return money;
}

// The price and the percentage are taken from the constants, so the text follows when they change.
std::string realMoneyNote() {
    return "実際の配当による試算: 配当の分かっている回だけで、毎回すべての組み合わせを1枚" +
           decimalText(kTicketPrice) +
           "円で買ったときの払戻。ランダム期待はその回の実際の配当に無作為な1枚が当たる確率を"
           "掛けた平均で、売上の" +
           decimalText(kPayoutPercent) +
           "%ちょうどにはなりません（配当はその回に当たった人数で決まるため）";
}

}  // namespace tevora
