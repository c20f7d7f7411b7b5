#include "analysis/popularity.h"

#include <gtest/gtest.h>

#include <cmath>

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
        EXPECT_FALSE(rows[i].hasInterval) << rows[i].caption;  // 5 drawings at most
        EXPECT_EQ(rows[i].earlyDrawings + rows[i].lateDrawings, rows[i].drawings);
    }
}

// The chance that the j-th and k-th of n values hold the median between them: P(j <= B < k) for
// B ~ Binomial(n, 1/2), summed in long doubles, whose range holds 2^n for every n here.
long double coverage(int n, int j, int k) {
    long double sum = 0.0L;
    long double choose = 1.0L;
    for (int i = 0; i < n; ++i) {
        if (i >= j && i < k) {
            sum += choose;
        }
        choose = choose * (n - i) / (i + 1);
    }
    return sum / std::ldexp(1.0L, n);
}

TEST(Popularity, TheMedianIntervalCoversAtLeast95PercentAndNoMore) {
    // 4 and 5 values cannot: even their least and most miss the median 1/8 and 1/16 of the time.
    for (const int n : {1, 2, 4, 5}) {
        EXPECT_FALSE(medianIntervalRanks(n)) << n;
    }
    for (const int n : {6, 7, 8, 20, 41, 100, 1000, 7054}) {
        const std::optional<MedianRanks> r = medianIntervalRanks(n);
        ASSERT_TRUE(r) << n;
        EXPECT_EQ(r->low + r->high, n + 1) << n;
        EXPECT_GE(coverage(n, r->low, r->high), 0.95L) << n;
        if (r->low + 1 < r->high - 1) {
            EXPECT_LT(coverage(n, r->low + 1, r->high - 1), 0.95L) << n;
        }
    }
    EXPECT_EQ(medianIntervalRanks(7)->low, 1);
    EXPECT_EQ(medianIntervalRanks(100)->low, 40);
}

TEST(Popularity, TooFewDrawingsShowNoInterval) {
    // Four N3 drawings of sequences (123 up, 321 down, 456, 789): no interval for them, while
    // the 6 drawings of every kind have one.
    const std::vector<DrawRecord> history =
        test::historyFrom({"123 1234", "321 9988", "456 1111", "789 2222", "900 3333", "955 4444"});
    DrawFacts facts;
    for (int n = 1; n <= 6; ++n) {
        facts.at(n).payouts[0] = 45000 * n;
    }
    const PopularityTable table = popularityTable(history, facts);
    for (const std::vector<std::string>& row : table.rows) {
        if (row[0] == "ﾅﾝﾊﾞｰｽﾞ3" && row[2] == "4") {
            EXPECT_EQ(row[4], "件数が少なく区間を出せません") << row[1];
        }
        if (row[2] == "6") {
            EXPECT_NE(row[4].find("〜"), std::string::npos) << row[1];
        }
    }
}

TEST(Popularity, TheRealPayoutsSplitIntoTheKinds) {
    const test::ShippedData shipped = test::shippedData();
    const std::vector<DrawRecord>& history = shipped.history;
    const DrawFacts& facts = shipped.facts;
    for (const Game game : {Game::N3, Game::N4}) {
        const std::vector<PopularityRow> rows = popularity(game, history, facts);
        EXPECT_EQ(rows[0].drawings, 7054);
        EXPECT_EQ(rows[1].drawings + rows[2].drawings + rows[3].drawings, rows[0].drawings);
        EXPECT_EQ(rows[0].earlyDrawings, 7054 * 6 / 10);
        for (const PopularityRow& row : rows) {
            EXPECT_GT(row.drawings, 0) << row.caption;
            EXPECT_EQ(row.hasInterval, row.drawings >= 6) << row.caption;
            if (row.hasInterval) {
                EXPECT_LE(row.low, row.median) << row.caption;
                EXPECT_GE(row.high, row.median) << row.caption;
            }
        }
    }
}

}  // namespace
}  // namespace tevora
