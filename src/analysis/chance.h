#pragma once

#include <array>
#include <span>
#include <vector>

#include "distribution/count_distribution.h"

namespace tevora {

// What a fair drawing gives for a count: its exact expectation and its central 95 %.
struct Chance {
    double expected = 0;
    Band band;
};

// Independent trials that each succeed with the same probability.
struct Trials {
    int count = 0;
    double probability = 0;
};

// Binomial(n, p).
Chance binomialChance(int n, double p);
// Binomial(n, favourable / possible), its expectation n x favourable / possible rounded once.
Chance binomialChance(int n, int favourable, int possible);

// The number of successes over several groups of trials (a sum of binomials), exactly.
Chance groupedTrialsChance(std::span<const Trials> groups);

// The drawings since a digit last appeared in a column, over a range of n fair drawings: g with
// probability 0.9^g x 0.1 for g < n, and n (it never appeared) with probability 0.9^n.
Chance currentGapChance(int n);

// How many of the 10^columns numbers of a game have each digit sum 0 .. 9 x columns, counted.
std::vector<int> sumWays(int columns);

}  // namespace tevora
