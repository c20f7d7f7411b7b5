#include "prediction/point_ranking.h"

#include <array>

namespace tevora {

void rankColumn(ColumnPoints& totals, RankOrder& order) {
    std::array<bool, 10> taken{};
    for (int k = 0; k <= 9; ++k) {
        double best = -1;
        int chosen = -1;
        for (int d = 0; d <= 9; ++d) {
            if (totals[d] > best) {
                best = totals[d];
                chosen = d;
            }
        }
        // Totals are never negative, so every pass finds one; should a total be below 0 or
        // not a number, the lowest digit not yet ranked takes the place instead.
        if (chosen < 0 || taken[chosen]) {
            chosen = 0;
            while (taken[chosen]) {
                ++chosen;
            }
        }
        taken[chosen] = true;
        order[k] = static_cast<int16_t>(chosen);
        totals[chosen] = -1;
    }
}

void pointRankingStep(const AppState&, Game) {}

}  // namespace tevora
