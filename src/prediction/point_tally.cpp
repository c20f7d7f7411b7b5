/*
 * Turns the expectation rates of a game into points and adds them up for the ranking. scorePoints
 * looks up each rate by band, lag and place through ratePoints, then sums lags into columns,
 * columns into totals, and last sets the means; each stage reads what the one before wrote into
 * AppState. pointsGrid only formats those values, and tallyPoints does both. Both games write the
 * same arrays, so a game's points must be used before the other game is scored.
 */
#include "prediction/point_tally.h"

#include <cstdio>

#include "prediction/accumulation_common.h"

namespace tevora {

namespace {

constexpr int kBandCount = 21;

// Rows are the rate bands 0..1, 1..2, ..., 19..20, above 20. Columns are the expectation arrays,
// lag 1 to 3, each highest place first.
constexpr double kN3Points[kBandCount][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0.3},
    {0, 0, 0, 0.3, 0, 0, 0.3, 0, 0},
    {0.3, 0, 0, 0, 0, 0, 0.3, 0, 0},
    {0.3, 0.3, 0.6, 0.3, 0.3, 0, 0.3, 0.3, 0},
    {0.3, 0.6, 0.3, 0, 0.3, 0.3, 0, 1, 0.3},
    {0.6, 0.9, 0.9, 0.3, 0.3, 0.3, 0.9, 0.6, 0.6},
    {0.3, 0.9, 0.6, 0.9, 0.6, 0.3, 0.9, 0.3, 0.3},
    {0.9, 1.5, 0.3, 0.6, 0.3, 0.9, 0.3, 0.3, 0.3},
    {1.5, 0.3, 0.3, 0.9, 0.3, 0.3, 0.9, 0.3, 0.9},
    {0.3, 0.3, 0.6, 0.3, 0.9, 0.3, 0.3, 0.6, 0.9},
    {0.6, 0.3, 0.3, 0.6, 0.9, 0.6, 0.3, 0.3, 0.3},
    {0, 0.3, 0.3, 0.3, 0, 0.6, 0.3, 0.6, 0},
    {0, 0, 0.6, 0.3, 0.6, 0.9, 0.3, 0, 0.6},
    {0.6, 0.3, 0, 0.3, 0, 0.3, 0.3, 0, 0},
    {0, 0, 0.3, 0, 0.3, 0, 0, 0.3, 0},
    {0, 0, 0, 0, 0, 0.3, 0.3, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0.3},
};

// Four places for each lag instead of three, with the same bands and the same column order as the
// N3 table.
constexpr double kN4Points[kBandCount][12] = {
    {0.3, 0, 0, 0.3, 0, 0, 0.3, 0, 0.3, 0.3, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0.2, 0, 0, 0, 0, 0.3, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0.3, 0, 0, 0, 0, 0.3, 0, 0},
    {0, 0.3, 0.3, 0.3, 0.3, 0, 0.3, 0.3, 0.6, 0.3, 0, 0.3},
    {0.6, 0.3, 0.3, 0.3, 0.3, 0, 0.3, 0.6, 0, 0.9, 0, 0},
    {0.3, 0.9, 1, 1, 0.9, 0.3, 1.5, 0.3, 0.9, 0, 0.3, 0.3},
    {0.9, 0.3, 0.3, 0.9, 0.9, 0.6, 1, 0.3, 0.3, 1, 0.9, 0},
    {0.9, 0.3, 0.9, 0.3, 1.5, 1, 0.6, 0.9, 0.9, 0.6, 1.5, 0.3},
    {0.9, 0.3, 1, 0.3, 0.3, 0.9, 0.3, 0.6, 0.3, 0.6, 0.3, 0.6},
    {0.3, 0.3, 0.6, 0.9, 0.3, 0, 0.3, 0.9, 0, 0.3, 1, 1},
    {0.6, 0.9, 0.9, 0.6, 0.3, 0, 0.9, 0.3, 0.9, 0, 0.9, 0.6},
    {0.3, 0, 0.9, 0, 0.3, 0.9, 0.9, 0.6, 0.3, 0.9, 0.6, 0.3},
    {0, 0, 0.3, 0, 0.3, 0, 0, 0.3, 0.3, 0, 0.3, 0.6},
    {0.3, 0, 0, 0, 0, 0, 0, 0.6, 0.3, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0.3, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.9, 0, 0, 0, 1.5, 0, 0, 0, 1, 0, 0.3},
};

// The band of a rate, or -1 when none matches (a negative rate, which the steps never give).
int bandOf(float rate) {
    // The first matching band wins, so a rate on a shared bound goes to the lower one: 3.0 gives
    // band 2, 3.1 gives band 3, and 0 gives band 0. Exactly 20 is still band 19; only above it
    // does the last row apply.
    for (int band = 0; band < kBandCount - 1; ++band) {
        if (static_cast<float>(band) <= rate && rate <= static_cast<float>(band + 1)) {
            return band;
        }
    }
    return rate > 20.0f ? kBandCount - 1 : -1;
}

int placeOffset(Game game, Place place) {
    // N3 has no thousands column, so its places start one later.
    return static_cast<int>(place) - (game == Game::N3 ? 1 : 0);
}

}  // namespace

double ratePoints(Game game, int lag, Place place, float rate) {
    const int band = bandOf(rate);
    // Tested before the lookup because any of these would index outside the table or into another
    // lag's columns. Such a rate scores nothing.
    if (band < 0 || lag < 1 || lag > kLagCount || (game == Game::N3 && place == Place::Thousands)) {
        return 0.0;
    }
    const int columns = static_cast<int>(gamePlaces(game).size());
    // For N3, lag 2 and place offset 1, the column is 1 * 3 + 1 = 4; a rate of 7.5 falls in band 7
    // and scores 0.6.
    const int column = (lag - 1) * columns + placeOffset(game, place);
    return game == Game::N3 ? kN3Points[band][column] : kN4Points[band][column];
}

std::string pointText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

void scorePoints(AppState& state, Game game) {
    const auto places = gamePlaces(game);
    for (int lag = 1; lag <= kLagCount; ++lag) {
        for (Place place : places) {
            const DigitRates& rates = lagRates(state, lag, place);
            DigitPoints& points = lagPoints(state, lag, place);
            for (int d = 0; d <= 9; ++d) {
                points[d] = ratePoints(game, lag, place, rates[d]);
            }
        }
    }

    for (Place place : places) {
        ColumnPoints& column = columnPoints(state, place);
        const DigitPoints& lag1 = lagPoints(state, 1, place);
        const DigitPoints& lag2 = lagPoints(state, 2, place);
        const DigitPoints& lag3 = lagPoints(state, 3, place);
        for (int d = 0; d <= 9; ++d) {
            // The order of the additions is part of the result: floating-point sums can differ in
            // the last bit when regrouped, and rankColumn compares totals exactly, so a regrouping
            // could change how ties are ranked.
            column[d] = (lag1[d] + lag2[d]) + lag3[d];
        }
    }

    for (int d = 0; d <= 9; ++d) {
        // Starts from the game's first place, so N3 never adds points1000, which may still hold
        // N4's points.
        double total = columnPoints(state, places[0])[d];
        for (std::size_t p = 1; p < places.size(); ++p) {
            total = total + columnPoints(state, places[p])[d];
        }
        state.pointsTotal[d] = total;
    }

    // Averages slots 0..9 into slot 10, which is not part of the sum. It must run after the slots
    // are final; the mean of pointsTotal comes from the totals themselves.
    auto setMean = [](ColumnPoints& column) {
        double sum = column[0];
        for (int d = 1; d <= 9; ++d) {
            sum = sum + column[d];
        }
        column[10] = sum / 10.0;
    };
    for (Place place : places) {
        setMean(columnPoints(state, place));
    }
    setMean(state.pointsTotal);
}

PointsGrid pointsGrid(const AppState& state, Game game) {
    PointsGrid grid;
    // Runs to 10 to take in the mean as well as the ten digits.
    for (int i = 0; i <= 10; ++i) {
        grid.rows[4][i] = game == Game::N4 ? pointText(state.points1000[i]) : "*";
        grid.rows[3][i] = pointText(state.points100[i]);
        grid.rows[2][i] = pointText(state.points10[i]);
        grid.rows[1][i] = pointText(state.points1[i]);
        grid.rows[0][i] = pointText(state.pointsTotal[i]);
    }
    return grid;
}

PointsGrid tallyPoints(AppState& state, Game game) {
    scorePoints(state, game);
    return pointsGrid(state, game);
}

}  // namespace tevora
