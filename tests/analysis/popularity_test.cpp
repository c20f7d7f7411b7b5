/*
 * Checks how popularity sorts drawings into kinds of numbers and sums up their payouts. Five
 * drawings with chosen payouts pin the count and the median of each kind; the shipped history then
 * checks, for both games, relations that must hold at full size. A drawing can belong to several
 * kinds at once, so the counts of all rows add up to more than the drawings.
 */
#include "analysis/popularity.h"

#include <gtest/gtest.h>

#include "exchange/facts_import.h"
#include "exchange/history_csv.h"
#include "support/history_builder.h"
#include "support/shipped_data.h"

namespace tevora {
namespace {

TEST(Popularity, KindsOfASmallHistory) {
    // N3: 123 a sequence of small digits and a date (1/23); 111 all equal; 122 repeated; 970 no
    // date; 123 again, drawn within the ten before.
    const std::vector<DrawRecord> history =
        test::historyFrom({"123 1234", "111 1111", "122 9988", "970 1231", "123 5678"});
    DrawFacts facts;
    // The medians expected below are these amounts divided by 90000: 0.5, 1, 2, 1 and 0.5.
    const long long paid[] = {45000, 90000, 180000, 90000, 45000};
    for (int n = 1; n <= 5; ++n) {
        facts.at(n).payouts[0] = paid[n - 1];
    }
    const std::vector<PopularityRow> rows = popularity(Game::N3, history, facts);
    struct Case {
        NumberKind kind;
        int drawings;
        double median;
    };
    // With an even count the median lies midway between the two middle values: the date-like
    // drawings, all but 970, have 0.5, 0.5, 1, 2 and so 0.75.
    const Case cases[] = {
        {NumberKind::Any, 5, 1.0},           {NumberKind::AllDifferent, 3, 0.5},
        {NumberKind::Repeated, 1, 2.0},      {NumberKind::AllEqual, 1, 1.0},
        {NumberKind::DateLike, 4, 0.75},     {NumberKind::Sequence, 2, 0.5},
        {NumberKind::RecentlyDrawn, 1, 0.5}, {NumberKind::SmallDigits, 4, 0.75},
    };
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].kind, cases[i].kind) << i;
        EXPECT_EQ(rows[i].drawings, cases[i].drawings) << rows[i].caption;
        EXPECT_DOUBLE_EQ(rows[i].median, cases[i].median) << rows[i].caption;
        EXPECT_LE(rows[i].low, rows[i].median) << rows[i].caption;
        EXPECT_GE(rows[i].high, rows[i].median) << rows[i].caption;
        EXPECT_EQ(rows[i].earlyDrawings + rows[i].lateDrawings, rows[i].drawings);
    }
}

TEST(Popularity, TheRealPayoutsSplitIntoTheKinds) {
    const test::ShippedData shipped = test::shippedData();
    const std::vector<DrawRecord>& history = shipped.history;
    const DrawFacts& facts = shipped.facts;
    for (const Game game : {Game::N3, Game::N4}) {
        const std::vector<PopularityRow> rows = popularity(game, history, facts);
        EXPECT_EQ(rows[0].drawings, 7054);
        // All different, repeated and all equal exclude one another and together cover each
        // drawing; the later kinds overlap them and stay out of the sum.
        EXPECT_EQ(rows[1].drawings + rows[2].drawings + rows[3].drawings, rows[0].drawings);
        // Whole-number division: 42324 / 10 gives 4232.
        EXPECT_EQ(rows[0].earlyDrawings, 7054 * 6 / 10);
        for (const PopularityRow& row : rows) {
            EXPECT_GT(row.drawings, 0) << row.caption;
            EXPECT_LE(row.low, row.median) << row.caption;
            EXPECT_GE(row.high, row.median) << row.caption;
        }
    }
}

}  // namespace
}  // namespace tevora
