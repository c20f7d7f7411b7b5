#include "analysis/chance.h"

#include <algorithm>
#include <cmath>

namespace tevora {

namespace {

// A cumulative probability this close to 0.025 or 0.975 is taken as equal to it: exact ties
// happen (probabilities of tenths), rounding in double would otherwise break them either way.
constexpr double kTieTolerance = 1e-12;
// Probabilities this far below the most likely count cannot move the band.
constexpr double kNegligible = 1e-18;

// Probabilities of counts offset, offset + 1, ..., normalized.
struct Distribution {
    int offset = 0;
    std::vector<double> weights;
};

Distribution pointAt(int count) {
    return Distribution{count, {1.0}};
}

// Binomial(n, p) without the counts whose probability is negligible beside the mode's.
Distribution binomialDistribution(int n, double p) {
    if (n <= 0 || p <= 0) {
        return pointAt(0);
    }
    if (p >= 1) {
        return pointAt(n);
    }
    const int mode = std::clamp(static_cast<int>(std::floor((n + 1) * p)), 0, n);
    const double odds = p / (1 - p);
    std::vector<double> below;  // mode - 1, mode - 2, ...
    double w = 1;
    for (int k = mode; k > 0; --k) {
        w *= static_cast<double>(k) / (n - k + 1) / odds;
        if (w < kNegligible) {
            break;
        }
        below.push_back(w);
    }
    Distribution d;
    d.offset = mode - static_cast<int>(below.size());
    d.weights.assign(below.rbegin(), below.rend());
    d.weights.push_back(1);
    w = 1;
    for (int k = mode; k < n; ++k) {
        w *= static_cast<double>(n - k) / (k + 1) * odds;
        if (w < kNegligible) {
            break;
        }
        d.weights.push_back(w);
    }
    double total = 0;
    for (double x : d.weights) {
        total += x;
    }
    for (double& x : d.weights) {
        x /= total;
    }
    return d;
}

Distribution convolved(const Distribution& a, const Distribution& b) {
    Distribution c;
    c.offset = a.offset + b.offset;
    c.weights.assign(a.weights.size() + b.weights.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.weights.size(); ++i) {
        for (std::size_t j = 0; j < b.weights.size(); ++j) {
            c.weights[i + j] += a.weights[i] * b.weights[j];
        }
    }
    // Trim what became negligible, so that the next convolution stays small.
    const double top = *std::max_element(c.weights.begin(), c.weights.end());
    const auto first = std::find_if(c.weights.begin(), c.weights.end(),
                                    [top](double x) { return x >= top * kNegligible; });
    const auto last = std::find_if(c.weights.rbegin(), c.weights.rend(),
                                   [top](double x) { return x >= top * kNegligible; });
    c.offset += static_cast<int>(first - c.weights.begin());
    c.weights = std::vector<double>(first, last.base());
    return c;
}

Band centralBand(const Distribution& d) {
    Band band{d.offset, d.offset + static_cast<int>(d.weights.size()) - 1};
    double cumulative = 0;
    bool lowFound = false;
    for (std::size_t i = 0; i < d.weights.size(); ++i) {
        cumulative += d.weights[i];
        const int count = d.offset + static_cast<int>(i);
        if (!lowFound && cumulative > 0.025 + kTieTolerance) {
            band.low = count;
            lowFound = true;
        }
        if (cumulative >= 0.975 - kTieTolerance) {
            band.high = count;
            break;
        }
    }
    return band;
}

}  // namespace

Chance binomialChance(int n, double p) {
    return Chance{n * p, centralBand(binomialDistribution(n, p))};
}

Chance binomialChance(int n, int favourable, int possible) {
    const double p = static_cast<double>(favourable) / possible;
    return Chance{static_cast<double>(n) * favourable / possible,
                  centralBand(binomialDistribution(n, p))};
}

Chance groupedTrialsChance(std::span<const Trials> groups) {
    Distribution sum = pointAt(0);
    double expected = 0;
    for (const Trials& group : groups) {
        expected += group.count * group.probability;
        if (group.count > 0) {
            sum = convolved(sum, binomialDistribution(group.count, group.probability));
        }
    }
    return Chance{expected, centralBand(sum)};
}

Chance currentGapChance(int n) {
    if (n <= 0) {
        return Chance{};
    }
    // P(gap <= g) = 1 - 0.9^(g + 1) below n; the gap is never more than n.
    Chance chance{9 * (1 - std::pow(0.9, n)), Band{0, n}};
    for (int g = 0; g < n; ++g) {
        if (1 - std::pow(0.9, g + 1) >= 0.975 - kTieTolerance) {
            chance.band.high = g;
            break;
        }
    }
    return chance;
}

std::vector<int> sumWays(int columns) {
    std::vector<int> ways(static_cast<std::size_t>(9 * columns + 1), 0);
    int numbers = 1;
    for (int c = 0; c < columns; ++c) {
        numbers *= 10;
    }
    for (int number = 0; number < numbers; ++number) {
        int sum = 0;
        for (int rest = number; rest > 0; rest /= 10) {
            sum += rest % 10;
        }
        ++ways[static_cast<std::size_t>(sum)];
    }
    return ways;
}

}  // namespace tevora
