#pragma once

#include <span>
#include <utility>
#include <vector>

namespace tevora {

// The central 95 % of a count X: low is the smallest L with P(X <= L) > 0.025 and high the
// smallest H with P(X <= H) >= 0.975, so that P(X < low) <= 2.5 % and P(X > high) <= 2.5 %.
struct Band {
    int low = 0;
    int high = 0;

    bool operator==(const Band&) const = default;
};

// The law of the number of successes of independent trials with given chances (a
// Poisson-binomial count), held only where its chances are not negligible beside the most likely
// count's. Every band and p-value of a hit count in Tevora comes from here.
class CountDistribution {
  public:
    CountDistribution() = default;  // no trials: 0 for certain

    // Binomial(n, p).
    static CountDistribution binomial(int n, double p);
    // The same held only where its chances are at least negligible times the mode's: for a band
    // alone, which chances far below any that a cumulative chance can tell apart do not move.
    static CountDistribution binomial(int n, double p, double negligible);
    // Counts first, first + 1, ... with the given weights, scaled to sum to 1.
    static CountDistribution ofWeights(int first, std::vector<double> weights);
    // Trials of the given chances; equal chances are taken together as one binomial.
    static CountDistribution ofTrials(std::span<const double> chances);

    // The sum of this count and an independent other.
    CountDistribution plus(const CountDistribution& other) const;
    // One more trial of the given chance.
    void addTrial(double chance);

    int first() const { return first_; }
    int last() const { return first_ + static_cast<int>(mass_.size()) - 1; }
    double at(int count) const;

    Band centralBand() const;
    // The probability of every count no more likely than observed (two-sided, exact).
    double twoSidedPValue(int observed) const;
    // P(X >= observed).
    double atLeastPValue(int observed) const;

  private:
    CountDistribution(int first, std::vector<double> mass)
        : first_(first), mass_(std::move(mass)) {}
    void trim();

    int first_ = 0;
    std::vector<double> mass_{1.0};
};

}  // namespace tevora
