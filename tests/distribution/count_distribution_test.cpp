/*
 * Checks CountDistribution, the law of how many trials hit when each has its own chance, against
 * laws worked out separately. Short lists of chances, given in thousandths, go through ExactLaw in
 * whole numbers and through chancesOf into the class, and the two are compared count by count. A
 * few p-values are worked out by hand. Runs of 3,000 trials are too long for whole numbers, so
 * countChances and pValueByDefinition follow the definition in doubles instead.
 */
#include "distribution/count_distribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tevora {
namespace {

double twoSidedPValue(const std::vector<double>& chances, int observed) {
    return CountDistribution::ofTrials(chances).twoSidedPValue(observed);
}

// A compiler extension of GCC and Clang; __extension__ keeps pedantic builds from warning about
// it.
__extension__ using Wide = unsigned __int128;

// The law of a count of trials of chances w[i] / 1000, in whole numbers: mass[k] / 1000^n.
struct ExactLaw {
    // With no trials the count is surely 0, so the law starts as a single mass of 1 out of 1.
    std::vector<Wide> mass{1};
    Wide total = 1;

    explicit ExactLaw(const std::vector<unsigned>& thousandths) {
        for (unsigned w : thousandths) {
            // A miss keeps the count and a hit raises it by one. For {500, 950} the masses go from
            // {1} to {500, 500} to {25000, 500000, 475000} out of 1,000,000.
            std::vector<Wide> next(mass.size() + 1, 0);
            for (std::size_t k = 0; k < mass.size(); ++k) {
                next[k] += mass[k] * (1000 - w);
                next[k + 1] += mass[k] * w;
            }
            mass.swap(next);
            total *= 1000;
        }
    }

    double at(std::size_t k) const {
        return static_cast<double>(mass[k]) / static_cast<double>(total);
    }

    // Straight from the definition of the band: P(X <= low) > 1/40, P(X <= high) >= 39/40.
    Band band() const {
        Band b{-1, -1};
        Wide cumulative = 0;
        for (std::size_t k = 0; k < mass.size(); ++k) {
            cumulative += mass[k];
            // Strict here, while the high edge below accepts equality. For {500, 950}, 25,000 x 40
            // equals the total, so low is 1 and not 0. Twelve trials give a total of 10^36, which
            // leaves room for the factor 40 in 128 bits.
            if (b.low < 0 && cumulative * 40 > total) {
                b.low = static_cast<int>(k);
            }
            if (cumulative * 40 >= total * 39) {
                b.high = static_cast<int>(k);
                break;
            }
        }
        return b;
    }

    // The chance of every count no more likely than observed, and of observed or more.
    double twoSided(std::size_t observed) const {
        Wide sum = 0;
        for (Wide m : mass) {
            // Whole numbers compare exactly, so equally likely counts are both taken without a
            // tolerance.
            sum += m <= mass[observed] ? m : 0;
        }
        return static_cast<double>(sum) / static_cast<double>(total);
    }
    double atLeast(std::size_t observed) const {
        Wide sum = 0;
        for (std::size_t k = observed; k < mass.size(); ++k) {
            sum += mass[k];
        }
        return static_cast<double>(sum) / static_cast<double>(total);
    }
};

std::vector<double> chancesOf(const std::vector<unsigned>& thousandths) {
    std::vector<double> chances;
    for (unsigned w : thousandths) {
        chances.push_back(w / 1000.0);
    }
    return chances;
}

TEST(CountDistribution, AgreesWithExactFractions) {
    struct Case {
        const char* name;
        std::vector<unsigned> thousandths;  // at most 12 trials: 1000^12 fits in 128 bits
    };
    const Case cases[] = {
        // Exact ties with the band's edges: P(X <= 0) = 1/40 and P(X <= 1) = 39/40.
        {"low edge tied", {500, 950}},
        {"high edge tied", {500, 50}},
        {"one trial at 2.5 %", {25}},
        {"one trial at 97.5 %", {975}},
        {"tenths", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
        {"straight and box chances", {8, 8, 4, 16, 40, 26, 8, 2}},
        {"column chances", {100, 200, 200, 100, 200, 200, 200, 100, 200, 100, 200, 200}},
        {"mixed", {1, 999, 500, 333, 250, 50, 7}},
        {"certain and impossible", {1000, 0, 1000, 300}},
    };
    for (const Case& c : cases) {
        const ExactLaw exact(c.thousandths);
        const std::vector<double> chances = chancesOf(c.thousandths);
        // Built from groups of equal chances, and one trial at a time as a chart grows it.
        CountDistribution stepwise;
        for (double p : chances) {
            stepwise.addTrial(p);
        }
        for (const CountDistribution& d : {CountDistribution::ofTrials(chances), stepwise}) {
            // Bands must match exactly, ties included. In doubles 1 - 0.95 is slightly more than
            // 0.05, so a plain comparison with 1/40 could put the low edge one count too far down.
            EXPECT_EQ(d.centralBand(), exact.band()) << c.name;
            for (std::size_t k = 0; k < exact.mass.size(); ++k) {
                const int count = static_cast<int>(k);
                // The relative part follows the size of the chance; the fixed part covers counts
                // whose chance is 0.
                EXPECT_NEAR(d.at(count), exact.at(k), 1e-15 + 1e-12 * exact.at(k))
                    << c.name << ", count " << k;
                EXPECT_NEAR(d.atLeastPValue(count), exact.atLeast(k), 1e-12)
                    << c.name << ", count " << k;
            }
        }
        for (std::size_t k = 0; k < exact.mass.size(); ++k) {
            EXPECT_NEAR(twoSidedPValue(chances, static_cast<int>(k)), exact.twoSided(k), 1e-12)
                << c.name << ", count " << k;
        }
    }
}

// The weights below begin at count 5, so they cover 5, 6 and 7. P(X <= 5) is exactly 1/40, which
// is not above it, and P(X <= 6) is exactly 39/40, which is enough, so the band is 6 alone.
TEST(CountDistribution, BandOfSumsAndGivenWeights) {
    // Binomial(2, 1/2) plus Bernoulli(0.95): counts 0..3 with 1/80, 1/8 - ..., exactly as one law.
    const CountDistribution sum =
        CountDistribution::binomial(2, 0.5).plus(CountDistribution::binomial(1, 0.95));
    const ExactLaw exact({500, 500, 950});
    EXPECT_EQ(sum.centralBand(), exact.band());
    // Weights 1 : 38 : 1 put exactly 2.5 % on each side.
    EXPECT_EQ(CountDistribution::ofWeights(5, {1, 38, 1}).centralBand(), (Band{6, 6}));
    EXPECT_EQ(CountDistribution().centralBand(), (Band{0, 0}));
}

struct PValueCase {
    const char* name;
    std::vector<double> chances;
    int observed;
    double pValue;
};

// The p-value sums the chances no larger than the observed one. For {0.1, 0.2, 0.5} and 2 hits
// that is 0.14 + 0.01 = 0.15; for 1 hit, the likeliest count, it is everything.
TEST(CountDistribution, TwoSidedPValueIsExact) {
    const PValueCase cases[] = {
        {"binomial 10 x 0.1, 4 hits", std::vector<double>(10, 0.1), 4, 0.0127951984},
        // Counts 0..3 have 0.36, 0.49, 0.14, 0.01.
        {"unequal chances, 0 hits", {0.1, 0.2, 0.5}, 0, 0.51},
        {"unequal chances, 1 hit", {0.1, 0.2, 0.5}, 1, 1.0},
        {"unequal chances, 2 hits", {0.1, 0.2, 0.5}, 2, 0.15},
        {"unequal chances, every trial hits", {0.1, 0.2, 0.5}, 3, 0.01},
        {"trials that cannot hit", {0.0, 0.5, 0.0}, 1, 1.0},
        {"no trials", {}, 0, 1.0},
        {"more hits than trials", {0.5}, 2, 0.0},
        // Counts 0 and 2 are equally likely (0.09), but the sums come out 0.08999999999999998
        // and 0.09000000000000001: only the tolerance puts the other tail in.
        {"equal tails apart by rounding", {0.1, 0.9}, 0, 0.18},
    };
    for (const PValueCase& c : cases) {
        EXPECT_NEAR(twoSidedPValue(c.chances, c.observed), c.pValue, 1e-10) << c.name;
    }
}

// The Poisson-binomial distribution one trial at a time, as its definition reads.
std::vector<double> countChances(const std::vector<double>& chances) {
    std::vector<double> mass{1.0};
    for (double p : chances) {
        std::vector<double> next(mass.size() + 1, 0.0);
        for (std::size_t k = 0; k < mass.size(); ++k) {
            next[k] += mass[k] * (1.0 - p);
            next[k + 1] += mass[k] * p;
        }
        mass.swap(next);
    }
    return mass;
}

double pValueByDefinition(const std::vector<double>& mass, int observed) {
    double sum = 0.0;
    for (double m : mass) {
        // The small factor takes in counts as likely as the observed one whose sums differ by
        // rounding. observed must be a valid index: 3,000 trials give counts 0 to 3,000.
        sum += m <= mass[static_cast<std::size_t>(observed)] * (1.0 + 1e-7) ? m : 0.0;
    }
    // Rounding can carry the sum slightly over 1.
    return std::min(1.0, sum);
}

TEST(CountDistribution, TwoSidedPValueOfManyTrialsMatchesTheDefinition) {
    // Chances as a backtest of 3000 targets gives them: a few values, in any order.
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"column chances", {0.1, 0.2, 0.2}},
        {"N4 straight chances", {0.0001, 0.0002, 0.0004, 0.0008, 0.0016}},
        {"N3 straight chances", {0.001, 0.002, 0.004, 0.008}},
    };
    for (const Case& c : cases) {
        std::vector<double> chances;
        double mean = 0.0;
        for (int i = 0; i < 3000; ++i) {
            // i * 7 % 11 mixes the values in a fixed order that repeats every 11 trials, so the
            // run is the same each time without a random generator.
            chances.push_back(c.values[static_cast<std::size_t>(i * 7 % 11) % c.values.size()]);
            mean += chances.back();
        }
        // Rounded down, and it has to be at least 1, as centre - 1 is used as an index. The N4
        // chances sum to about 1.7, which gives 1.
        const int centre = static_cast<int>(mean);
        const std::vector<double> mass = countChances(chances);
        for (int observed : {0, centre / 3, centre - 1, centre, centre + 2, 2 * centre, 3000}) {
            const double expected = pValueByDefinition(mass, observed);
            // For 3,000 hits the expected value is practically 0, so there the fixed 1e-12
            // decides.
            EXPECT_NEAR(twoSidedPValue(chances, observed), expected, 1e-12 + 1e-9 * expected)
                << c.name << ", " << observed << " hits";
        }
    }
}

}  // namespace
}  // namespace tevora
