#pragma once

#include "prediction/backtest.h"
#include "prediction/candidate_odds.h"
#include "store/draw_record.h"
#include "store/game.h"

namespace tevora {

// Tickets bought, their stake, what they paid at theoretical payouts, and what as many tickets
// of random numbers return on average (always 45 % of the stake).
struct MoneyFigures {
    long long tickets = 0;
    long long stake = 0;
    long long theoreticalReturn = 0;
    long long randomReturn = 0;

    MoneyFigures& operator+=(const MoneyFigures& other);
    bool operator==(const MoneyFigures&) const = default;
};

// Every combination of a method bought once as straight, and once as box.
struct MethodMoney {
    MoneyFigures straight;
    MoneyFigures box;

    MethodMoney& operator+=(const MethodMoney& other);
    bool operator==(const MethodMoney&) const = default;
};

// The money of one drawing: the method's combinations in set against the winning number. A
// winning number with a digit outside 0..9 buys nothing.
MethodMoney moneyOf(const PredictionSet& set, PredictionRun method, const DrawRecord& winning);
// The same from the comparison of the method's candidates with the winning number.
MethodMoney moneyOf(Game game, const CandidateComparison& comparison);

}  // namespace tevora
