#include "analysis/short_ranges.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "distribution/count_distribution.h"

namespace tevora {
namespace {

std::string percentText(double chance) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", chance * 100.0);
    return text;
}

}  // namespace

BandTails bandTails(std::span<const Trials> groups, Band band) {
    std::vector<double> successes;
    std::vector<double> failures;
    for (const Trials& g : groups) {
        for (int i = 0; i < g.count; ++i) {
            successes.push_back(g.probability);
            failures.push_back(1.0 - g.probability);
        }
    }
    const auto n = static_cast<int>(successes.size());
    // Fewer than low successes is more than n - low failures; each tail is summed on its own so
    // that a small one keeps its digits.
    return {CountDistribution::ofTrials(failures).atLeastPValue(n - band.low + 1),
            CountDistribution::ofTrials(successes).atLeastPValue(band.high + 1)};
}

std::string bandTailsText(const BandTails& tails) {
    return "下に外れる確率 " + percentText(tails.below) + "、上に外れる確率 " +
           percentText(tails.above);
}

std::optional<double> expectedMeanGap(int n) {
    if (n < 2) {
        return std::nullopt;
    }
    // With first and last appearance s drawings apart, the k - 2 appearances between them take
    // any of the s - 1 places; summing (s / (k - 1)) C(s - 1, k - 2) p^k q^(n - k) over k gives
    // p (q^(n - 1 - s) - q^(n - 1)) / s, and n - s pairs of places are s apart.
    const double p = 0.1;
    const double q = 0.9;
    const double qTop = std::pow(q, n - 1);
    double sum = 0.0;
    for (int s = 1; s < n; ++s) {
        sum += (n - s) * p * (std::pow(q, n - 1 - s) - qTop);
    }
    const double twiceOrMore = 1.0 - qTop * q - n * p * qTop;
    return sum / twiceOrMore;
}

std::string expectedMeanGapText(int n) {
    const std::optional<double> mean = expectedMeanGap(n);
    if (!mean) {
        return {};
    }
    char text[128];
    std::snprintf(text, sizeof text,
                  "%d 回の範囲で 2 回以上出た数字の間隔の平均は、公正な抽選で平均 %.2f 回", n,
                  *mean);
    return text;
}

}  // namespace tevora
