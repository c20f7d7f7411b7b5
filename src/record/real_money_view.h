#pragma once

#include <array>
#include <string>

#include "record/real_money.h"
#include "record/record_view.h"
#include "store/draw_facts.h"

namespace tevora {

// Per method, straight and box at real payouts: tickets, stake, return, its share of the stake,
// what random tickets return at the same payouts, and the drawings left out for unknown payouts.
RecordTable realMoneyTable(const std::array<RealMethodMoney, 4>& money);

}  // namespace tevora
