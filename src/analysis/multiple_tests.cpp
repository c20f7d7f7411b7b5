#include "analysis/multiple_tests.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace tevora {

double oneSidedPValue(std::span<const double> chances, int observed) {
    if (observed <= 0) {
        return 1.0;
    }
    if (static_cast<std::size_t>(observed) > chances.size()) {
        return 0.0;
    }
    // law[k] = P(k successes so far) for k < observed; tail = P(observed or more so far). Adding
    // the small tail directly keeps its digits where 1 - P(fewer) would cancel them.
    std::vector<double> law(static_cast<std::size_t>(observed), 0.0);
    law[0] = 1.0;
    double tail = 0.0;
    const std::size_t top = law.size() - 1;
    for (double p : chances) {
        tail += law[top] * p;
        for (std::size_t k = top; k > 0; --k) {
            law[k] = law[k] * (1.0 - p) + law[k - 1] * p;
        }
        law[0] *= 1.0 - p;
    }
    return std::min(tail, 1.0);
}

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
        running = std::min(1.0, std::max(running, scaled));
        adjusted[order[j]] = running;
    }
    return adjusted;
}

}  // namespace tevora
