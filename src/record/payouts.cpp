/*
 * Works out what a method's tickets cost and pay at theoretical payouts, one drawing at a time,
 * with sums built through the += operators. The overload taking a set compares first and hands the
 * comparison to the other.
 */
#include "record/payouts.h"

namespace tevora {

MoneyFigures& MoneyFigures::operator+=(const MoneyFigures& other) {
    tickets += other.tickets;
    stake += other.stake;
    theoreticalReturn += other.theoreticalReturn;
    randomReturn += other.randomReturn;
    return *this;
}

MethodMoney& MethodMoney::operator+=(const MethodMoney& other) {
    straight += other.straight;
    box += other.box;
    return *this;
}

MethodMoney moneyOf(const PredictionSet& set, PredictionRun method, const DrawRecord& winning) {
    return moneyOf(runInfo(method).game, compareCandidates(set, method, winning));
}

MethodMoney moneyOf(Game game, const CandidateComparison& comparison) {
    MethodMoney money;
    // All figures stay zero, so the drawing adds no stake either.
    if (!comparison.evaluated) {
        return money;
    }
    auto buy = [](MoneyFigures& figures, long long tickets) {
        figures.tickets += tickets;
        figures.stake += tickets * kTicketPrice;
        figures.randomReturn += tickets * kAverageReturnPerTicket;
    };
    buy(money.straight, comparison.combinations);
    buy(money.box, comparison.boxTickets);
    // The straight payout is the average return times the count of numbers. If those were 90 and
    // 1000, it would be 90000, and a box with six orders would pay 15000 per hit ticket.
    const long long straight = kAverageReturnPerTicket * numberCount(game);
    if (comparison.straight) {
        money.straight.theoreticalReturn = straight;
    }
    if (comparison.boxTicketHits > 0) {
        // Every hit ticket names the winning number's digits, so each pays what that box pays.
        money.box.theoreticalReturn =
            comparison.boxTicketHits * (straight / comparison.winningOrders);
    }
    return money;
}

}  // namespace tevora
