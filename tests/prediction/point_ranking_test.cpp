/*
 * Checks that rankColumn orders the ten digits by falling total, the lower digit first on ties,
 * and overwrites their totals with -1 while entry 10 stays as it was.
 */
#include "prediction/point_ranking.h"

#include <gtest/gtest.h>

#include <limits>

namespace tevora {
namespace {

TEST(PointRanking, OrdersByTotalsLowerDigitFirstOnTies) {
    struct Case {
        const char* name;
        std::array<double, 10> totals;
        RankOrder order;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In doubles 0.3 + 0.6 falls just short of 0.9, so digit 0 comes after 1 and 9. In the last
    // case the digits with NaN or -3 follow the others in digit order: 0, 1, 3.
    const Case cases[] = {
        {"ten equal totals", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"just below 0.9 ranks after 0.9",
         {0.3 + 0.6 + 0, 0 + 0 + 0.9, 1.5, 0, 0, 0, 0, 0, 0, 0.9},
         {2, 1, 9, 0, 3, 4, 5, 6, 7, 8}},
        {"two digits at 1.5",
         {1.5, 0.3, 1.5, 0.6, 0, 0, 0, 0, 0, 0},
         {0, 2, 3, 1, 4, 5, 6, 7, 8, 9}},
        {"descending",
         {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9},
         {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"totals that no pass can pick still give every digit",
         {nan, -3, 1, nan, 0, 0, 0, 0, 0, 0},
         {2, 4, 5, 6, 7, 8, 9, 0, 1, 3}},
    };
    for (const Case& c : cases) {
        ColumnPoints totals{};
        std::copy(c.totals.begin(), c.totals.end(), totals.begin());
        // Above every total of the all-zero case, so the order would change if the mean took part.
        totals[10] = 0.25;
        RankOrder order{};
        rankColumn(totals, order);
        EXPECT_EQ(order, c.order) << c.name;
        for (int d = 0; d <= 9; ++d) {
            EXPECT_EQ(totals[d], -1) << c.name << ": totals are consumed";
        }
        EXPECT_EQ(totals[10], 0.25) << c.name << ": the mean stays";
    }
}

}  // namespace
}  // namespace tevora
