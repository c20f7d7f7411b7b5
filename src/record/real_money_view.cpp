/*
 * Lays the real-payout sums out as a table of ready text, with a straight row and a box row for
 * each method. The figures arrive finished; only the share of the stake and the rounding are
 * worked out here.
 */
#include "record/real_money_view.h"

#include <cstdio>

#include "prediction/prediction_runs.h"
#include "store/numbers.h"

namespace tevora {

namespace {

std::string percentOf(long long part, long long whole) {
    // No stake means no ticket was counted, and a dash stands in for a division by zero. Otherwise
    // 900 of 2000 gives 45.0%.
    if (whole == 0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%",
                  static_cast<double>(part) * 100.0 / static_cast<double>(whole));
    return text;
}

}  // namespace

RecordTable realMoneyTable(const std::array<RealMethodMoney, 4>& money) {
    RecordTable table;
    table.header = {
        "予想方法",    "買い方", "枚数", "購入額", "払戻額", "払戻率", "ランダムの期待払戻額",
        "配当不明の回"};
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        auto row = [&](const char* kind, const RealMoneyFigures& f) {
            // The random return stays a double while it is summed, because single tickets add
            // fractions of a yen. It becomes whole yen only here, for yenText.
            const auto random = static_cast<long long>(nearestEven(f.randomReturn));
            table.rows.push_back({runHeading(kContinuousOrder[m]), kind, decimalText(f.tickets),
                                  yenText(f.stake), yenText(f.realReturn),
                                  percentOf(f.realReturn, f.stake), yenText(random),
                                  decimalText(f.unknownDrawings)});
        };
        row("ストレート", money[m].straight);
        row("ボックス", money[m].box);
    }
    return table;
}

}  // namespace tevora
