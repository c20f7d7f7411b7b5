/*
 * Counts, target by target, how many of the four methods' columns hit, and finds the place in that
 * sequence where the hit rate changes most sharply. columnHits turns candidates and winning
 * numbers, or comparisons already made, into one TargetHits per target. findChangePoint scans the
 * splits of those with trials, keeps the one with the largest likelihood ratio and gives it a
 * p-value from the hypergeometric tail. The order of the targets gives before and after their
 * meaning, so callers must pass them in drawing order.
 */
#include "record/early_period.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "prediction/prediction_runs.h"

namespace tevora {
namespace {

// The largest log-likelihood of hits among trials under one rate; 0 log 0 counts as 0.
double binomialLogLikelihood(double hits, double trials) {
    double ll = 0.0;
    // Without the two guards, 0 times log 0 would be NaN, and a NaN ratio is never greater than
    // the best, so that split could not be chosen. For 3 hits in 10 trials the sum is 3 log 0.3 +
    // 7 log 0.7, about -6.11.
    if (hits > 0.0) {
        ll += hits * std::log(hits / trials);
    }
    if (hits < trials) {
        ll += (trials - hits) * std::log((trials - hits) / trials);
    }
    return ll;
}

// Works on logarithms through lgamma(n + 1) = log n!, because factorials themselves leave the
// range of a double beyond 170!.
double logChoose(double n, double k) {
    return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
}

// The two-sided tail of x, the successes in a sample of n from a population of size total with
// successes good: twice the probability of x or beyond on the side of x away from the mode.
double hypergeometricTwoSided(long long total, long long good, long long n, long long x) {
    // When the sample is larger than the number of failures, the excess must be successes: total
    // 10, good 7 and n 5 leave 3 failures, so at least 2 successes.
    const long long low = std::max(0LL, n - (total - good));
    const long long high = std::min(n, good);
    const double mode =
        std::floor(static_cast<double>((n + 1) * (good + 1)) / static_cast<double>(total + 2));
    const auto logPmf = [&](long long k) {
        return logChoose(static_cast<double>(good), static_cast<double>(k)) +
               logChoose(static_cast<double>(total - good), static_cast<double>(n - k)) -
               logChoose(static_cast<double>(total), static_cast<double>(n));
    };
    // Terms fall away from the mode, so the sum stops once they no longer change it.
    const int step = static_cast<double>(x) >= mode ? 1 : -1;
    // Only the first term needs the costly logarithms; the others follow from it by ratios. With
    // total 10, good 4, n 5 and x 3 the mode is 2, the terms are 60/252 and 6/252, and the result
    // is 132/252, about 0.52.
    double term = std::exp(logPmf(x));
    double tail = 0.0;
    for (long long k = x; k >= low && k <= high; k += step) {
        tail += term;
        // If the first probability underflows to 0, the relative test cannot fire, as 0 < 0 is
        // false; the test for 0 ends the walk instead.
        if (term == 0.0 || term < tail * 1e-17) {
            break;
        }
        // The ratio of neighbouring probabilities, P(k + 1) / P(k) going up.
        const auto kk = static_cast<double>(k);
        const auto g = static_cast<double>(good);
        const auto nn = static_cast<double>(n);
        const auto bad = static_cast<double>(total - good);
        if (step > 0) {
            term *= (g - kk) * (nn - kk) / ((kk + 1.0) * (bad - nn + kk + 1.0));
        } else {
            // Going down, the factor is P(k - 1) / P(k), the inverse of the upward ratio taken at
            // k - 1.
            term *= kk * (bad - nn + kk) / ((g - kk + 1.0) * (nn - kk + 1.0));
        }
    }
    // Both sides of a doubled tail include x itself, so near the mode the double can pass 1 and is
    // capped.
    return std::min(1.0, 2.0 * tail);
}

}  // namespace

EarlyPeriod findChangePoint(std::span<const TargetHits> targets) {
    std::vector<TargetHits> used;
    // A target without trials would add a split that separates nothing new, yet raise the factor
    // on the p-value. Dropping it also leaves trials on both sides of every split, so the rates
    // below never divide by zero.
    for (const TargetHits& t : targets) {
        if (t.trials > 0) {
            used.push_back(t);
        }
    }
    EarlyPeriod result;
    if (used.size() < 2) {
        return result;
    }
    long long hits = 0;
    long long trials = 0;
    for (const TargetHits& t : used) {
        hits += t.hits;
        trials += t.trials;
    }
    const double whole =
        binomialLogLikelihood(static_cast<double>(hits), static_cast<double>(trials));
    // The ratio is never below 0 but for rounding, so starting at -1 makes the first split always
    // count as an improvement.
    double best = -1.0;
    std::size_t split = 0;  // the targets before the change: used[0..split]
    long long hitsBefore = 0;
    long long trialsBefore = 0;
    long long bestHits = 0;
    long long bestTrials = 0;
    // Stops one short of the end, so that at least one target remains after the change.
    for (std::size_t i = 0; i + 1 < used.size(); ++i) {
        hitsBefore += used[i].hits;
        trialsBefore += used[i].trials;
        const double ratio = binomialLogLikelihood(static_cast<double>(hitsBefore),
                                                   static_cast<double>(trialsBefore)) +
                             binomialLogLikelihood(static_cast<double>(hits - hitsBefore),
                                                   static_cast<double>(trials - trialsBefore)) -
                             whole;
        // The strict comparison keeps the earliest of equally good splits.
        if (ratio > best) {
            best = ratio;
            split = i;
            bestHits = hitsBefore;
            bestTrials = trialsBefore;
        }
    }
    result.found = true;
    result.until = used[split].target;
    result.rateBefore = static_cast<double>(bestHits) / static_cast<double>(bestTrials);
    result.rateAfter =
        static_cast<double>(hits - bestHits) / static_cast<double>(trials - bestTrials);
    // With 40 usable targets there are 39 splits, so a tail of 0.01 becomes a p-value of 0.39.
    const auto splits = static_cast<double>(used.size() - 1);
    result.pValue =
        std::min(1.0, splits * hypergeometricTwoSided(trials, hits, bestTrials, bestHits));
    return result;
}

namespace {

void addColumnHits(TargetHits& hits, PredictionRun method, const CandidateComparison& c) {
    if (!c.evaluated) {
        return;
    }
    for (int p = 0; p < runInfo(method).columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        if (c.candidates[i] > 0) {  // a column without candidates bets nothing
            hits.hits += c.column[i] ? 1 : 0;
            ++hits.trials;
        }
    }
}

}  // namespace

std::vector<TargetHits> columnHits(std::span<const BacktestTarget> targets,
                                   std::span<const DrawRecord> history) {
    std::vector<TargetHits> result;
    result.reserve(targets.size());
    for (const BacktestTarget& t : targets) {
        TargetHits hits{t.target, 0, 0};
        // Drawings are numbered from 1, so t.target must lie between 1 and history.size().
        const DrawRecord& winning = history[static_cast<std::size_t>(t.target - 1)];
        for (PredictionRun method : kContinuousOrder) {
            addColumnHits(hits, method, compareCandidates(t.candidates, method, winning));
        }
        // A target without trials is still added, which keeps the result parallel to targets;
        // findChangePoint does the filtering.
        result.push_back(hits);
    }
    return result;
}

std::vector<TargetHits> columnHits(std::span<const BacktestTarget> targets,
                                   const MethodComparisons& comparisons) {
    std::vector<TargetHits> result;
    result.reserve(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        TargetHits hits{targets[i].target, 0, 0};
        for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
            // comparisons must follow kContinuousOrder in its first index and hold an entry for
            // every target in its second.
            addColumnHits(hits, kContinuousOrder[m], comparisons[m][i]);
        }
        result.push_back(hits);
    }
    return result;
}

EarlyPeriod earlyPeriodOf(std::span<const BacktestTarget> targets,
                          std::span<const DrawRecord> history) {
    return findChangePoint(columnHits(targets, history));
}

EarlyPeriod earlyPeriodOf(std::span<const BacktestTarget> targets,
                          const MethodComparisons& comparisons) {
    return findChangePoint(columnHits(targets, comparisons));
}

}  // namespace tevora
