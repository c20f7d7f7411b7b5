#include "analysis/chance.h"

#include <cmath>

namespace tevora {

Chance binomialChance(int n, double p) {
    return Chance{n * p, CountDistribution::binomial(n, p).centralBand()};
}

Chance binomialChance(int n, int favourable, int possible) {
    const double p = static_cast<double>(favourable) / possible;
    return Chance{static_cast<double>(n) * favourable / possible,
                  CountDistribution::binomial(n, p).centralBand()};
}

Chance groupedTrialsChance(std::span<const Trials> groups) {
    // Only the band is kept: chances below 1e-20 of each group's mode add less than 1e-17 to any
    // cumulative chance, far inside the band's tolerance, and cost most of the convolution.
    constexpr double kBandNegligible = 1e-20;
    CountDistribution sum;
    double expected = 0;
    for (const Trials& group : groups) {
        expected += group.count * group.probability;
        sum =
            sum.plus(CountDistribution::binomial(group.count, group.probability, kBandNegligible));
    }
    return Chance{expected, sum.centralBand()};
}

Chance currentGapChance(int n) {
    if (n <= 0) {
        return Chance{};
    }
    // P(gap = g) = 0.9^g x 0.1 below n; the gap is never more than n.
    std::vector<double> weights;
    for (int g = 0; g < n; ++g) {
        weights.push_back(std::pow(0.9, g) * 0.1);
    }
    // The remaining chance: with it the weights already sum to 1.
    weights.push_back(std::pow(0.9, n));
    // The mean in closed form; for n = 1 it is 9 x 0.1 = 0.9.
    return Chance{9 * (1 - std::pow(0.9, n)),
                  CountDistribution::ofWeights(0, std::move(weights)).centralBand()};
}

std::vector<int> sumWays(int columns) {
    std::vector<int> ways(static_cast<std::size_t>(9 * columns + 1), 0);
    int numbers = 1;
    for (int c = 0; c < columns; ++c) {
        numbers *= 10;
    }
    for (int number = 0; number < numbers; ++number) {
        int sum = 0;
        // Leading zeros add nothing, so 5 in a three-column game counts as 005. For 305 the sum is
        // 5 + 0 + 3 = 8.
        for (int rest = number; rest > 0; rest /= 10) {
            sum += rest % 10;
        }
        ++ways[static_cast<std::size_t>(sum)];
    }
    return ways;
}

}  // namespace tevora
