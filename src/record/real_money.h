#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>

#include "prediction/backtest.h"
#include "record/payouts.h"
#include "store/draw_facts.h"
#include "store/draw_record.h"

namespace tevora {

// A method's tickets at the real payouts of the drawings where they are known. A drawing whose
// payout of the kind is unknown counts in none of the sums, only in unknownDrawings.
struct RealMoneyFigures {
    long long tickets = 0;
    long long stake = 0;
    long long realReturn = 0;
    // What as many tickets of random numbers would have returned at the same drawings' real
    // payouts on average: each drawing's payout times the chance a random ticket hits it.
    double randomReturn = 0.0;
    int drawings = 0;         // drawings counted
    int unknownDrawings = 0;  // drawings left out, their payout unknown

    RealMoneyFigures& operator+=(const RealMoneyFigures& other);
    bool operator==(const RealMoneyFigures&) const = default;
};

struct RealMethodMoney {
    RealMoneyFigures straight;
    RealMoneyFigures box;

    RealMethodMoney& operator+=(const RealMethodMoney& other);
    bool operator==(const RealMethodMoney&) const = default;
};

// One drawing: the method's combinations in set bought once as straight and once as box against
// the winning number and the real payouts of drawing drawNo. A winning number with a digit
// outside 0..9 counts nowhere.
RealMethodMoney realMoneyOf(const PredictionSet& set, PredictionRun method,
                            const DrawRecord& winning, const DrawFacts& facts, int drawNo);

// Each method of kContinuousOrder over targets; history[d - 1] is drawing d.
std::array<RealMethodMoney, 4> realMoneyOfTargets(std::span<const BacktestTarget> targets,
                                                  std::span<const DrawRecord> history,
                                                  const DrawFacts& facts);

// The closing note of the real-payout figures, in Japanese.
std::string realMoneyNote();

}  // namespace tevora
