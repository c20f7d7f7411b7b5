#include "distribution/count_distribution.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tevora {

namespace {

// Chances this far below the most likely count's move no band and no p-value that is shown.
constexpr double kNegligible = 1e-300;
// A cumulative chance this close to 0.025 or 0.975 is taken as equal to it: exact ties happen
// (chances of tenths), and rounding in double would otherwise break them either way.
constexpr double kTieTolerance = 1e-12;
// Counts as likely as the observed one, within rounding, count towards its two-sided p-value.
constexpr double kSameChance = 1e-7;

}  // namespace

CountDistribution CountDistribution::binomial(int n, double p) {
    return binomial(n, p, kNegligible);
}

CountDistribution CountDistribution::binomial(int n, double p, double negligible) {
    if (n <= 0 || p <= 0.0) {
        return {};
    }
    if (p >= 1.0) {
        return {n, {1.0}};
    }
    // From the mode outwards by the ratio of neighbouring chances, then scaled to sum to 1.
    const double q = 1.0 - p;
    const int mode = std::min(n, static_cast<int>((n + 1) * p));
    std::vector<double> up{1.0};  // mode, mode + 1, ...
    for (int k = mode; k < n && up.back() >= negligible; ++k) {
        up.push_back(up.back() * (static_cast<double>(n - k) / (k + 1)) * (p / q));
    }
    std::vector<double> down;  // mode - 1, mode - 2, ...
    for (int k = mode; k > 0 && (down.empty() ? 1.0 : down.back()) >= negligible; --k) {
        down.push_back((down.empty() ? 1.0 : down.back()) * (static_cast<double>(k) / (n - k + 1)) *
                       (q / p));
    }
    std::vector<double> mass(down.rbegin(), down.rend());
    mass.insert(mass.end(), up.begin(), up.end());
    return ofWeights(mode - static_cast<int>(down.size()), std::move(mass));
}

CountDistribution CountDistribution::ofWeights(int first, std::vector<double> weights) {
    if (weights.empty()) {
        return {};
    }
    double total = 0.0;
    for (double w : weights) {
        total += w;
    }
    for (double& w : weights) {
        w /= total;
    }
    return {first, std::move(weights)};
}

CountDistribution CountDistribution::ofTrials(std::span<const double> chances) {
    std::map<double, int> groups;
    for (double p : chances) {
        if (p > 0.0) {  // a trial that cannot succeed leaves the count as it is
            ++groups[std::min(p, 1.0)];
        }
    }
    CountDistribution sum;
    for (const auto& [p, n] : groups) {
        sum = sum.plus(binomial(n, p));
    }
    return sum;
}

CountDistribution CountDistribution::plus(const CountDistribution& other) const {
    CountDistribution sum{first_ + other.first_,
                          std::vector<double>(mass_.size() + other.mass_.size() - 1, 0.0)};
    for (std::size_t i = 0; i < mass_.size(); ++i) {
        for (std::size_t j = 0; j < other.mass_.size(); ++j) {
            sum.mass_[i + j] += mass_[i] * other.mass_[j];
        }
    }
    sum.trim();
    return sum;
}

void CountDistribution::addTrial(double chance) {
    if (chance <= 0.0) {
        return;
    }
    chance = std::min(chance, 1.0);
    mass_.push_back(0.0);
    for (std::size_t k = mass_.size() - 1; k > 0; --k) {
        mass_[k] = mass_[k] * (1.0 - chance) + mass_[k - 1] * chance;
    }
    mass_[0] *= 1.0 - chance;
    trim();
}

void CountDistribution::trim() {
    const double largest = *std::max_element(mass_.begin(), mass_.end());
    std::size_t end = mass_.size();
    while (end > 1 && mass_[end - 1] < largest * kNegligible) {
        --end;
    }
    std::size_t begin = 0;
    while (begin + 1 < end && mass_[begin] < largest * kNegligible) {
        ++begin;
    }
    mass_.erase(mass_.begin() + static_cast<std::ptrdiff_t>(end), mass_.end());
    mass_.erase(mass_.begin(), mass_.begin() + static_cast<std::ptrdiff_t>(begin));
    first_ += static_cast<int>(begin);
}

double CountDistribution::at(int count) const {
    const int i = count - first_;
    return i >= 0 && i < static_cast<int>(mass_.size()) ? mass_[static_cast<std::size_t>(i)] : 0.0;
}

Band CountDistribution::centralBand() const {
    Band band{first_, last()};
    double cumulative = 0.0;
    bool lowFound = false;
    for (std::size_t i = 0; i < mass_.size(); ++i) {
        cumulative += mass_[i];
        const int count = first_ + static_cast<int>(i);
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

double CountDistribution::twoSidedPValue(int observed) const {
    if (observed < 0) {
        return 0.0;
    }
    const double limit = at(observed) * (1.0 + kSameChance);
    double sum = 0.0;
    for (double m : mass_) {
        if (m <= limit) {
            sum += m;
        }
    }
    return std::min(1.0, sum);
}

double CountDistribution::atLeastPValue(int observed) const {
    double sum = 0.0;
    for (int k = std::max(observed, first_); k <= last(); ++k) {
        sum += at(k);
    }
    return std::min(1.0, sum);
}

}  // namespace tevora
