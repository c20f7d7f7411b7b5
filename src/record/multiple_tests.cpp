/*
 * Adjusts p-values by Holm's method, sorting indexes rather than values so that each result
 * returns to its input's place.
 */
#include "record/multiple_tests.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace tevora {

std::vector<double> holmAdjusted(std::span<const double> pValues) {
    const std::size_t m = pValues.size();
    std::vector<std::size_t> order(m);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pValues[a] < pValues[b]; });
    std::vector<double> adjusted(m, 1.0);
    double running = 0.0;
    for (std::size_t j = 0; j < m; ++j) {
        const double scaled = static_cast<double>(m - j) * pValues[order[j]];
        // 0.01, 0.04, 0.03 become 0.03, 0.06, 0.06: the running maximum lifts the last step from
        // 0.04.
        running = std::min(1.0, std::max(running, scaled));
        adjusted[order[j]] = running;
    }
    return adjusted;
}

}  // namespace tevora
