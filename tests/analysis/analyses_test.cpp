/*
 * Tests the counts, gaps, sums, repeats and shapes that analyse draws from a selection of
 * drawings, and the tables made from them. Small cases have their expected values worked out by
 * hand, while a larger sample is compared with naiveCount, which counts again from the drawing
 * texts without going through the records. In both, texts become records through
 * test::historyFrom, selectDrawings picks a range for one game, and analyse gets the result. A
 * text holds the three-digit number, a space and the four-digit number.
 */
#include "analysis/analyses.h"
#include "analysis/analysis_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/history_check.h"
#include "support/history_builder.h"

namespace tevora {
namespace {

// Selects the whole history, from drawing 1 to the last.
AnalysisDrawings drawingsOf(const std::vector<std::string>& texts, Game game) {
    const std::vector<DrawRecord> records = test::historyFrom(texts);
    return selectDrawings(records, game, 1, static_cast<int>(records.size()));
}

// The drawings 1..5 below, worked out by hand.
const std::vector<std::string> kFive = {"123 1123", "120 1123", "555 9999", "901 1212", "091 0000"};

// The expected values all follow from kFive, so changing one of its drawings means working them
// out again for both games.
TEST(Analyses, FiveDrawingsWorkedByHand) {
    const Analysis n4 = analyse(drawingsOf(kFive, Game::N4));
    EXPECT_EQ(n4.drawings, 5);
    EXPECT_EQ(n4.skipped, 0);
    // Thousands 1, 1, 9, 1, 0.
    EXPECT_EQ(n4.frequency.counts[0], (std::array<int, 10>{1, 3, 0, 0, 0, 0, 0, 0, 0, 1}));
    // Five drawings of four digits make 20: four 0s, six 1s, four 2s, two 3s and four 9s. Evenly
    // spread, each digit would come 20 / 10 = 2 times, or 5 / 10 = 0.5 times in one column.
    EXPECT_EQ(n4.frequency.allColumns, (std::array<int, 10>{4, 6, 4, 2, 0, 0, 0, 0, 0, 4}));
    EXPECT_DOUBLE_EQ(n4.frequency.perColumn.expected, 0.5);
    EXPECT_DOUBLE_EQ(n4.frequency.together.expected, 2.0);

    // Thousands digit 1 at drawings 1, 2, 4: gaps 1 and 2, one drawing since.
    const DigitGap& one = n4.gaps.digits[0][1];
    EXPECT_EQ(one.appearances, 3);
    EXPECT_EQ(one.current, 1);
    // The mean of the gaps 1 and 2.
    EXPECT_DOUBLE_EQ(*one.mean, 1.5);
    EXPECT_EQ(*one.longest, 2);
    // The chance that a digit stays away for as many drawings as it has now: 0.9 to the power of
    // current. That is 0.9 here, 1 for a digit in the last drawing, and 0.9^5 for one never drawn.
    EXPECT_DOUBLE_EQ(one.pAtLeastCurrent, 0.9);
    const DigitGap& zero = n4.gaps.digits[0][0];  // in the last drawing only
    EXPECT_EQ(zero.current, 0);
    // One appearance makes no gap between two, so there is neither a mean nor a longest one.
    EXPECT_FALSE(zero.mean.has_value());
    EXPECT_FALSE(zero.longest.has_value());
    EXPECT_DOUBLE_EQ(zero.pAtLeastCurrent, 1.0);
    const DigitGap& five = n4.gaps.digits[0][5];  // never
    // A digit never seen counts all five drawings as its current gap.
    EXPECT_EQ(five.current, 5);
    EXPECT_DOUBLE_EQ(five.pAtLeastCurrent, std::pow(0.9, 5));

    // Sums 7, 7, 36, 6, 0.
    ASSERT_EQ(n4.sums.size(), 37u);
    // The row index is the sum itself, from 0 to 9 * 4 = 36, which makes the 37 rows.
    EXPECT_EQ(n4.sums[7].count, 2);
    EXPECT_EQ(n4.sums[36].count, 1);
    EXPECT_EQ(n4.sums[6].count, 1);
    EXPECT_EQ(n4.sums[0].count, 1);
    // 670 of the 10000 four-digit numbers have the digit sum 18, a chance of 0.067 for each of the
    // five drawings.
    EXPECT_EQ(n4.sums[18].ways, 670);
    EXPECT_DOUBLE_EQ(n4.sums[18].chance.expected, 5 * 0.067);

    // 1123 -> 1123 repeats every column; nothing else repeats.
    EXPECT_EQ(n4.repeats.pairs, 4);
    // Each of the four pairs repeats a given column with chance 0.1, hence the expected 0.4 below.
    EXPECT_EQ(n4.repeats.sameColumn, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(n4.repeats.sameColumnChance.expected, 0.4);
    // Counts pairs, not digits: 1123 after 1123 shares several digits and still adds one.
    EXPECT_EQ(n4.repeats.anyDigit, 1);
    // Previous drawings 1123, 1123, 9999, 1212 hold 3, 3, 1, 2 distinct digits.
    EXPECT_NEAR(n4.repeats.anyDigitChance.expected,
                2 * (1 - std::pow(0.7, 4)) + (1 - std::pow(0.9, 4)) + (1 - std::pow(0.8, 4)),
                1e-12);

    ASSERT_EQ(n4.shapes.size(), 5u);
    // 1123 comes twice, 1212 once, and 9999 and 0000 are the two quadruples.
    const int shapes[] = {0, 2, 1, 0, 2};  // single, double, double-double, triple, quadruple
    // Ways out of 10000, which they add up to. A double is 10 digits for the pair, 6 placings and
    // 9 * 8 for the others: 4320. A double-double is 45 pairs of digits in 6 placings: 270.
    const int ways[] = {5040, 4320, 270, 360, 10};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(n4.shapes[i].count, shapes[i]) << shapeKey(n4.shapes[i].shape);
        EXPECT_EQ(n4.shapes[i].ways, ways[i]) << shapeKey(n4.shapes[i].shape);
    }

    const Analysis n3 = analyse(drawingsOf(kFive, Game::N3));
    EXPECT_EQ(n3.frequency.counts[0], (std::array<int, 10>{1, 2, 0, 0, 0, 1, 0, 0, 0, 1}));
    // The three-digit game leaves the fourth column at zero.
    EXPECT_EQ(n3.frequency.counts[3], (std::array<int, 10>{}));
    ASSERT_EQ(n3.sums.size(), 28u);
    EXPECT_EQ(n3.sums[10].count, 2);  // 901 and 091
    ASSERT_EQ(n3.shapes.size(), 3u);
    // 123, 120, 901 and 091 have three different digits; 555 is the triple.
    EXPECT_EQ(n3.shapes[0].count, 4);
    EXPECT_EQ(n3.shapes[1].count, 0);
    EXPECT_EQ(n3.shapes[2].count, 1);
    EXPECT_EQ(n3.shapes[0].ways, 720);
    // 10 digits for the pair, 3 places for the odd one out and 9 digits for it; the three rows add
    // up to 1000.
    EXPECT_EQ(n3.shapes[1].ways, 270);
    EXPECT_EQ(n3.shapes[2].ways, 10);
    // 123 -> 120 repeats hundreds and tens, 901 -> 091 the ones; these two hold a digit of the
    // one before, 120 -> 555 and 555 -> 901 none.
    EXPECT_EQ(n3.repeats.sameColumn, (std::array<int, 4>{1, 1, 1, 0}));
    EXPECT_EQ(n3.repeats.anyDigit, 2);
}

// The window marks the verdicts by the column the table names, not by a header's text.
TEST(AnalysisTable, NamesTheColumnOfItsVerdicts) {
    const Analysis n4 = analyse(drawingsOf(kFive, Game::N4));
    const std::set<std::string> verdicts = {"少ない", "範囲内", "多い"};
    for (AnalysisTab tab : kAnalysisTabs) {
        SCOPED_TRACE(tabCaption(tab));
        const AnalysisTable table = analysisTable(n4, tab);
        // Gaps is the one tab without verdicts, so it must name no column at all.
        if (tab == AnalysisTab::Gaps) {
            EXPECT_FALSE(table.verdictColumn);
            continue;
        }
        // These two stop the test before the optional is read or a row is indexed with a column
        // that does not exist.
        ASSERT_TRUE(table.verdictColumn);
        ASSERT_LT(*table.verdictColumn, table.headers.size());
        for (const std::vector<TableCell>& row : table.rows) {
            const TableCell& cell = row.at(*table.verdictColumn);
            EXPECT_TRUE(verdicts.contains(cell.text)) << cell.text;
            // Ties the sort value to the words: zero exactly for the verdict within range,
            // something else for too few or too many.
            EXPECT_EQ(cell.sortValue != 0, cell.text != "範囲内");
        }
    }
}

TEST(Analyses, MissingAndDamagedDrawingsAreSkippedNeverCounted) {
    std::vector<DrawRecord> records = test::historyFrom(
        {"111 1111", "222 2222", "333 3333", "444 4444", "555 5555", "666 6666", "777 7777"});
    // Drawing 3 was never registered; drawing 4 follows it as a registration would store it.
    records[2] = DrawRecord{};
    // Built from records[2] after that was cleared, so the two lines must stay in this order.
    records[3] = *repairedRecord(records[3], records[2], 4);
    // Drawing 6 has a flag that does not match its digit.
    records[5].n4Odd[0] = 1;
    // The digit is 6, an even one, so an odd flag of 1 contradicts it. Both games get the wrong
    // flag because the loop below expects drawing 6 to be skipped in each.
    records[5].n3Odd[0] = 1;
    for (Game game : {Game::N3, Game::N4}) {
        const AnalysisDrawings drawings = selectDrawings(records, game, 1, 7);
        EXPECT_EQ(drawings.drawNos, (std::vector<int>{1, 2, 4, 5, 7}));
        EXPECT_EQ(drawings.skipped, 2);
        const Analysis a = analyse(drawings);
        EXPECT_EQ(a.drawings, 5);
        EXPECT_EQ(a.frequency.counts[0][0], 0) << "a missing drawing read as zeros";
        EXPECT_EQ(a.frequency.counts[0][3], 0);
        EXPECT_EQ(a.frequency.counts[0][6], 0);
        // An empty record taken for a drawing would show here as a sum of 0.
        EXPECT_EQ(a.sums[0].count, 0);
        // Only 1 -> 2 and 4 -> 5 are drawings after the one just before.
        EXPECT_EQ(a.repeats.pairs, 2);
    }
    // A range that reaches past the records counts the drawings it could not read.
    EXPECT_EQ(selectDrawings(records, Game::N4, 5, 9).skipped, 1 + 2);
}

// Everything counted again from the drawing texts, in the plainest way.
struct Naive {
    std::map<std::pair<int, int>, int> counts;  // (column, digit)
    // Positions counted from 0 at the start of the range, in rising order, so gaps are plain
    // differences.
    std::map<std::pair<int, int>, std::vector<int>> seenAt;
    std::map<int, int> sums;
    std::map<std::string, int> shapes;
    std::vector<int> same;
    int any = 0;
};

Naive naiveCount(const std::vector<std::string>& texts, Game game, int from, int to) {
    const int columns = game == Game::N3 ? 3 : 4;
    // In "123 1123" the four-digit number starts after three digits and a space, at index 4.
    const std::size_t offset = game == Game::N3 ? 0 : 4;
    Naive naive;
    naive.same.assign(static_cast<std::size_t>(columns), 0);
    for (int r = from; r <= to; ++r) {
        const std::string number = texts[static_cast<std::size_t>(r - 1)].substr(offset, columns);
        int sum = 0;
        std::map<char, int> times;
        for (int c = 0; c < columns; ++c) {
            ++naive.counts[{c, number[c] - '0'}];
            // r - from turns the drawing number into a position: in the range 17..80, drawing 17
            // is 0.
            naive.seenAt[{c, number[c] - '0'}].push_back(r - from);
            sum += number[c] - '0';
            ++times[number[c]];
        }
        ++naive.sums[sum];
        std::vector<int> pattern;
        for (const auto& [digit, t] : times) {
            pattern.push_back(t);
        }
        // Sorting through reverse iterators puts the largest count first, so the pattern does not
        // depend on which digits were drawn: 1123 gives {2, 1, 1} and 1212 gives {2, 2}.
        std::sort(pattern.rbegin(), pattern.rend());
        const std::map<std::vector<int>, std::string> names = {
            {{1, 1, 1}, "single"},    {{2, 1}, "double"},    {{3}, "triple"},
            {{1, 1, 1, 1}, "single"}, {{2, 1, 1}, "double"}, {{2, 2}, "doubleDouble"},
            {{3, 1}, "triple"},       {{4}, "quadruple"}};
        // The names must equal what shapeKey returns, since the test looks them up by it. at
        // throws on a pattern missing from the table instead of counting it under an empty name.
        ++naive.shapes[names.at(pattern)];
        // The first drawing of the range has no predecessor to compare with, even if the texts
        // hold one before it.
        if (r > from) {
            const std::string before =
                texts[static_cast<std::size_t>(r - 2)].substr(offset, columns);
            for (int c = 0; c < columns; ++c) {
                naive.same[static_cast<std::size_t>(c)] += number[c] == before[c];
            }
            // Adds at most one per drawing, however many digits it shares with the one before.
            naive.any += std::any_of(number.begin(), number.end(),
                                     [&](char d) { return before.find(d) != std::string::npos; });
        }
    }
    return naive;
}

TEST(Analyses, AgreeWithAPlainCountOverSeveralRanges) {
    const std::vector<std::string> texts = test::sampleDrawings(600);
    const std::vector<DrawRecord> records = test::historyFrom(texts);
    struct Case {
        int from;
        int to;
    };
    // The whole sample, a single drawing with no pair to compare, a short stretch from the middle,
    // and the second half.
    for (const Case range : {Case{1, 600}, Case{1, 1}, Case{17, 80}, Case{301, 600}}) {
        for (Game game : {Game::N3, Game::N4}) {
            const std::string name = std::to_string(range.from) + ".." + std::to_string(range.to) +
                                     (game == Game::N3 ? " N3" : " N4");
            const Analysis a = analyse(selectDrawings(records, game, range.from, range.to));
            const Naive naive = naiveCount(texts, game, range.from, range.to);
            const int n = range.to - range.from + 1;
            const int columns = game == Game::N3 ? 3 : 4;
            ASSERT_EQ(a.drawings, n) << name;
            for (int c = 0; c < columns; ++c) {
                for (int d = 0; d < 10; ++d) {
                    const auto key = std::make_pair(c, d);
                    // naive holds only the keys it met, so one that is absent stands for a count
                    // of 0.
                    EXPECT_EQ(a.frequency.counts[c][d],
                              naive.counts.count(key) ? naive.counts.at(key) : 0)
                        << name;
                    const std::vector<int> at =
                        naive.seenAt.count(key) ? naive.seenAt.at(key) : std::vector<int>{};
                    const DigitGap& gap = a.gaps.digits[c][d];
                    // The last position is n - 1, so a digit in the last drawing has a current gap
                    // of 0, and one never seen has n.
                    EXPECT_EQ(gap.current, at.empty() ? n : n - 1 - at.back()) << name;
                    int longest = 0;
                    for (std::size_t i = 1; i < at.size(); ++i) {
                        longest = std::max(longest, at[i] - at[i - 1]);
                    }
                    // With fewer than two appearances there is no gap, and the optionals must not
                    // be read. The mean needs no list of gaps because their sum is last minus
                    // first: positions 0, 1, 3 give 3 / 2 = 1.5.
                    if (at.size() >= 2) {
                        EXPECT_EQ(*gap.longest, longest) << name;
                        EXPECT_NEAR(*gap.mean,
                                    static_cast<double>(at.back() - at.front()) / (at.size() - 1),
                                    1e-12)
                            << name;
                    }
                }
            }
            for (const SumRow& row : a.sums) {
                EXPECT_EQ(row.count, naive.sums.count(row.sum) ? naive.sums.at(row.sum) : 0)
                    << name << " sum " << row.sum;
            }
            for (const ShapeRow& row : a.shapes) {
                const std::string key = shapeKey(row.shape);
                EXPECT_EQ(row.count, naive.shapes.count(key) ? naive.shapes.at(key) : 0)
                    << name << " " << key;
            }
            for (int c = 0; c < columns; ++c) {
                EXPECT_EQ(a.repeats.sameColumn[c], naive.same[static_cast<std::size_t>(c)]) << name;
            }
            EXPECT_EQ(a.repeats.anyDigit, naive.any) << name;
            // The sample is expected to have no skipped drawing, so each one but the first forms a
            // pair; the range 1..1 gives 0.
            EXPECT_EQ(a.repeats.pairs, n - 1) << name;
        }
    }
}

}  // namespace
}  // namespace tevora
