/*
 * Checks the conversion between digits and column codes, the step between two codes, and the odd
 * and large flags. Codes and flags are compared with literal tables for digits 0 to 9, and
 * columnDigit must undo columnCode at each place.
 */
#include "store/column_code.h"

#include <gtest/gtest.h>

namespace tevora {
namespace {

TEST(ColumnCode, MatchesTheTableAndInvertsForEveryPlace) {
    struct Row {
        Place place;
        int codes[10];
    };
    // Indexed by digit. Each row holds every code from 0 to 9 once, which is what makes the
    // inverse possible.
    const Row rows[] = {
        {Place::Thousands, {0, 3, 6, 9, 2, 5, 8, 1, 4, 7}},
        {Place::Hundreds, {0, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {Place::Tens, {0, 7, 4, 1, 8, 5, 2, 9, 6, 3}},
        {Place::Ones, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Row& row : rows) {
        for (int16_t d = 0; d < 10; ++d) {
            EXPECT_EQ(columnCode(row.place, d), row.codes[d]) << int(row.place) << " digit " << d;
            EXPECT_EQ(columnDigit(row.place, columnCode(row.place, d)), d);
        }
    }
}

TEST(ColumnCode, ExamplesOfWholeNumbers) {
    // N4 1234 -> 3 8 1 4; N3 505 -> 5 0 5.
    EXPECT_EQ(columnCode(Place::Thousands, 1), 3);
    EXPECT_EQ(columnCode(Place::Hundreds, 2), 8);
    EXPECT_EQ(columnCode(Place::Tens, 3), 1);
    EXPECT_EQ(columnCode(Place::Ones, 4), 4);
    EXPECT_EQ(columnCode(Place::Hundreds, 5), 5);
    EXPECT_EQ(columnCode(Place::Tens, 0), 0);
    EXPECT_EQ(columnCode(Place::Ones, 5), 5);
}

// The later code is the first argument: 2 after 5 is 2 - 5 = -3, which wraps to 7.
TEST(Transition, IsTheCodeChangeModulo10) {
    // Codes 5 0 5 followed by 2 7 9.
    EXPECT_EQ(transition(2, 5), 7);
    EXPECT_EQ(transition(7, 0), 7);
    EXPECT_EQ(transition(9, 5), 4);
    EXPECT_EQ(transition(0, 0), 0);
}

TEST(Flags, FollowTheDigit) {
    const int odd[10] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    const int large[10] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    for (int16_t d = 0; d < 10; ++d) {
        EXPECT_EQ(oddFlag(d), odd[d]) << d;
        EXPECT_EQ(largeFlag(d), large[d]) << d;
    }
    // 11 is odd but not a digit, so its flag is 0.
    EXPECT_EQ(oddFlag(11), 0);
    EXPECT_EQ(largeFlag(-1), 0);
}

}  // namespace
}  // namespace tevora
