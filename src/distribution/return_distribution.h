#pragma once

#include <map>
#include <span>
#include <utility>
#include <vector>

namespace tevora {

// One of the independent parts of a total of money: its amounts in rising order, none negative,
// with their chances.
using ReturnPart = std::vector<std::pair<long long, double>>;
// Parts with how many times each occurs: parts alike are counted once and raised to their number.
using CountedParts = std::map<ReturnPart, long long>;

void countParts(CountedParts& counted, std::span<const ReturnPart> parts);

// The central 95 % of a total: low is the smallest amount with at least 2.5 % of the chance at
// or below it, high the smallest with at least 97.5 %.
struct ReturnBand {
    long long low = 0;
    long long high = 0;
    bool operator==(const ReturnBand&) const = default;
};

// A total as a distribution: chance[i] of amount i * unit, exact but for rounding and a far
// tail of less than 1e-16 chance.
struct ReturnDistribution {
    long long unit = 1;
    std::vector<double> chance{1.0};

    double mean() const;
    ReturnBand band() const;
};

// Every amount of every part is a multiple of unit.
ReturnDistribution sumDistribution(const CountedParts& parts, long long unit);

// The band of the sum, counted only as far as its upper quantile.
ReturnBand sumBand(const CountedParts& parts, long long unit);

// The band of the sum of the parts of steps[0..d] for each d of reads, in rising order (a d
// may come twice); all holds every step's parts.
std::vector<ReturnBand> runningBands(std::span<const std::vector<ReturnPart>> steps,
                                     const CountedParts& all, long long unit,
                                     std::span<const std::size_t> reads);

// The band of the sum of a few parts, each added in turn.
ReturnBand sequenceBand(std::span<const ReturnPart> parts, long long unit);

}  // namespace tevora
