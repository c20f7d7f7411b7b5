#include "distribution/return_distribution.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tevora {
namespace {

// The band of a distribution given as amount -> chance, counted as the band is defined.
ReturnBand bandOf(const std::map<long long, long double>& chances) {
    ReturnBand band;
    long double below = 0.0L;
    bool low = false;
    for (const auto& [amount, p] : chances) {
        below += p;
        if (!low && below >= 0.025L) {
            band.low = amount;
            low = true;
        }
        if (below >= 0.975L) {
            band.high = amount;
            break;
        }
    }
    return band;
}

std::map<long long, long double> convolve(const std::map<long long, long double>& a,
                                          const ReturnPart& part) {
    std::map<long long, long double> out;
    for (const auto& [x, p] : a) {
        for (const auto& [amount, q] : part) {
            out[x + amount] += p * q;
        }
    }
    return out;
}

// Sums of many parts whose chance of nothing multiplies down past a double's range, of parts of
// two and three amounts, of parts too close together to be added in place, and long enough to be
// placed first by a rougher count: every way of counting gives the band of the exact
// distribution.
TEST(ReturnDistribution, EveryWayOfCountingGivesTheExactBand) {
    struct Case {
        const char* name;
        std::vector<std::pair<ReturnPart, int>> parts;  // part, how many
    };
    const Case cases[] = {
        {"1200 even halves", {{{{0, 0.5}, {400, 0.5}}, 1200}}},
        {"rare wins of three amounts",
         {{{{0, 0.97}, {700, 0.02}, {5000, 0.01}}, 150}, {{{0, 0.999}, {90000, 0.001}}, 40}}},
        {"amounts a unit or two apart", {{{{0, 0.6}, {100, 0.3}, {200, 0.1}}, 60}}},
        {"thousands of units, off the rough count's steps",
         {{{{0, 0.9}, {100000, 0.1}}, 400}, {{{0, 0.95}, {37000, 0.03}, {123000, 0.02}}, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedParts counted;
        std::vector<ReturnPart> sequence;
        std::map<long long, long double> exact{{0, 1.0L}};
        for (const auto& [part, count] : c.parts) {
            counted[part] += count;
            for (int n = 0; n < count; ++n) {
                sequence.push_back(part);
                exact = convolve(exact, part);
            }
        }
        const ReturnBand expected = bandOf(exact);
        EXPECT_GT(expected.high, expected.low);
        EXPECT_EQ(sumBand(counted, 100), expected);
        EXPECT_EQ(sequenceBand(sequence, 100), expected);
        const std::vector<std::vector<ReturnPart>> steps(1, sequence);
        EXPECT_EQ(runningBands(steps, counted, 100, std::vector<std::size_t>{0}).back(), expected);
        EXPECT_EQ(sumDistribution(counted, 100).band(), expected);
    }
}

// The sum so far read after chosen steps, one of them twice and one where it has grown past
// what its first steps reach: each read is the exact band of the steps up to it.
TEST(ReturnDistribution, RunningBandsAreTheBandsOfEachStart) {
    const ReturnPart rare{{0, 0.99}, {9000, 0.01}};
    const ReturnPart set{{0, 0.98}, {1700, 0.015}, {52000, 0.005}};
    const ReturnPart small{{0, 0.9}, {800, 0.1}};
    const std::vector<std::vector<ReturnPart>> steps{{rare, small},
                                                     {set, set, small},
                                                     std::vector<ReturnPart>(30, rare),
                                                     {set, small, rare},
                                                     std::vector<ReturnPart>(12, set)};
    CountedParts all;
    for (const std::vector<ReturnPart>& step : steps) {
        countParts(all, step);
    }
    const std::vector<std::size_t> reads{0, 2, 2, 3, 4};
    const std::vector<ReturnBand> bands = runningBands(steps, all, 100, reads);
    ASSERT_EQ(bands.size(), reads.size());
    std::map<long long, long double> exact{{0, 1.0L}};
    std::size_t done = 0;
    for (std::size_t r = 0; r < reads.size(); ++r) {
        for (; done <= reads[r]; ++done) {
            for (const ReturnPart& part : steps[done]) {
                exact = convolve(exact, part);
            }
        }
        EXPECT_EQ(bands[r], bandOf(exact)) << "read " << r;
    }
}

}  // namespace
}  // namespace tevora
