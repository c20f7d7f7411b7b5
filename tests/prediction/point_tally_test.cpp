/*
 * Checks how rates turn into points: first the band lookup of single rates through ratePoints,
 * then tallyPoints, which adds the points of the three lags into the state's arrays and returns
 * the figures as text. Slots 0 to 9 of an array hold the digits and slot 10 their mean. The sums
 * are compared as exact doubles, so a rounded sum or another way of adding would fail here.
 */
#include "prediction/point_tally.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "accumulation_fixture.h"

namespace tevora {
namespace {

using test::AccumulationFixture;

// The next float above a bound is the closest value that must already fall into the following
// band: N4 lag 2 hundreds gives 0 points at 20 and 1.5 at kAbove20.
const float kAbove20 = std::nextafter(20.0f, 100.0f);
const float kAbove1 = std::nextafter(1.0f, 100.0f);
const float kAbove2 = std::nextafter(2.0f, 100.0f);

TEST(PointTally, BandsIncludeTheirUpperBound) {
    struct Case {
        const char* name;
        Game game;
        int lag;
        Place place;
        float rate;
        double points;
    };
    const Case cases[] = {
        {"N3 lag1Rate100 7 is in 6..7", Game::N3, 1, Place::Hundreds, 7.0f, 0.6},
        {"N3 lag1Rate100 7.5 is in 7..8", Game::N3, 1, Place::Hundreds, 7.5f, 0.3},
        {"N4 lag2Rate100 just above 20", Game::N4, 2, Place::Hundreds, kAbove20, 1.5},
        {"N3 lag2Rate100 just above 20", Game::N3, 2, Place::Hundreds, kAbove20, 0.0},
        {"N4 lag2Rate100 exactly 20", Game::N4, 2, Place::Hundreds, 20.0f, 0.0},
        {"N4 lag1Rate1000 0", Game::N4, 1, Place::Thousands, 0.0f, 0.3},
        {"N4 lag1Rate1000 exactly 1", Game::N4, 1, Place::Thousands, 1.0f, 0.3},
        {"N4 lag1Rate1000 just above 1", Game::N4, 1, Place::Thousands, kAbove1, 0.0},
        {"N4 lag1Rate1000 just above 2", Game::N4, 1, Place::Thousands, kAbove2, 0.2},
        {"N3 lag3Rate1 exactly 2", Game::N3, 3, Place::Ones, 2.0f, 0.3},
        {"N3 lag3Rate1 far above 20", Game::N3, 3, Place::Ones, 100.0f, 0.3},
        {"N3 lag1Rate100 9.5", Game::N3, 1, Place::Hundreds, 9.5f, 1.5},
        {"N3 lag3Rate10 5.5", Game::N3, 3, Place::Tens, 5.5f, 1.0},
        {"N4 lag3Rate1000 16.5", Game::N4, 3, Place::Thousands, 16.5f, 0.3},
        {"N4 lag2Rate10 6.5", Game::N4, 2, Place::Tens, 6.5f, 1.5},
        {"N4 lag1Rate1 10.5", Game::N4, 1, Place::Ones, 10.5f, 0.9},
        {"N4 lag3Rate1 13.5", Game::N4, 3, Place::Ones, 13.5f, 0.6},
        {"N3 has no thousands", Game::N3, 1, Place::Thousands, 0.0f, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ratePoints(c.game, c.lag, c.place, c.rate), c.points) << c.name;
    }
}

TEST(PointTally, AllZeroRates) {
    struct Case {
        const char* name;
        Game game;
        double thousands, hundreds, tens, ones, total;
        const char* thousandsText;
        const char* totalText;
    };
    // With all rates 0 an N3 tally scores nothing and must leave points1000 alone, hence the 9.0
    // filled in below. For N4 the thousands get 0.3 + 0 + 0.3 = 0.6, and the total is 0.6 + 0.3 +
    // 0.3 + 0.3 = 1.5.
    const Case cases[] = {
        {"N3", Game::N3, 9.0, 0.0, 0.0, 0.0, 0.0, "*", "0"},
        {"N4", Game::N4, 0.6, 0.3, 0.3, 0.3, 1.5, "0.6", "1.5"},
    };
    for (const Case& c : cases) {
        AccumulationFixture f;
        f.state->points1000.fill(9.0);  // what an earlier N4 tally left
        const PointsGrid grid = tallyPoints(*f.state, c.game);
        const AppState& s = *f.state;
        for (int d = 0; d <= 9; ++d) {
            EXPECT_EQ(s.points1000[d], c.thousands) << c.name << d;
            EXPECT_EQ(s.points100[d], c.hundreds) << c.name << d;
            EXPECT_EQ(s.points10[d], c.tens) << c.name << d;
            EXPECT_EQ(s.points1[d], c.ones) << c.name << d;
            EXPECT_EQ(s.pointsTotal[d], c.total) << c.name << d;
        }
        // The text runs on to column 10, the mean. There the N4 thousands must still read 0.6
        // although the stored mean is 0.5999999999999999, as the last test shows.
        for (int i = 0; i <= 10; ++i) {
            EXPECT_EQ(grid.rows[4][i], c.thousandsText) << c.name << i;
            EXPECT_EQ(grid.rows[0][i], c.totalText) << c.name << i;
        }
    }
}

TEST(PointTally, SumsInTheirOrderAndMeansOverTenDigits) {
    AccumulationFixture f;
    // Digit 0 of the N3 hundreds scores 0.3, 0.6 and 0 in lags 1, 2 and 3.
    f.state->lag1Rate100[0] = 3.5f;
    f.state->lag2Rate100[0] = 8.5f;
    f.state->lag3Rate100[0] = 5.5f;
    // Digit 1 of the N4 thousands scores 0.6 + 0.3 + 0.3, the others 0.3 + 0 + 0.3.
    f.state->lag1Rate1000[1] = 5.5f;
    f.state->lag2Rate1000[1] = 3.5f;
    tallyPoints(*f.state, Game::N3);
    // 0.3 + 0.6 in double gives 0.8999999999999999, one step below 0.9, and the third lag adds 0.
    // The result must be kept like that, not rounded.
    EXPECT_EQ(f.state->points100[0], 0.8999999999999999);
    EXPECT_NE(f.state->points100[0], 0.9);
    EXPECT_EQ(f.state->pointsTotal[0], 0.8999999999999999);
    // The other nine digits score 0, so the mean is digit 0's sum divided by ten, not by the count
    // of digits that scored.
    EXPECT_EQ(f.state->points100[10], 0.8999999999999999 / 10);

    const PointsGrid grid = tallyPoints(*f.state, Game::N4);
    EXPECT_EQ(f.state->points1000[1], 1.2);
    EXPECT_EQ(f.state->points1000[0], 0.6);
    // Ten times 0.6 added one by one is just below 6.
    AccumulationFixture zero;
    // Here all ten digits hold the same points. The mean of the total comes out even because 1.5
    // and its multiples up to 15 are exact in binary.
    tallyPoints(*zero.state, Game::N4);
    EXPECT_EQ(zero.state->points1000[10], 0.5999999999999999);
    EXPECT_EQ(zero.state->pointsTotal[10], 1.5);
    EXPECT_EQ(grid.rows[4][1], "1.2");
}

}  // namespace
}  // namespace tevora
