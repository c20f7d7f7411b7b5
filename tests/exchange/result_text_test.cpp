/*
 * Checks that results pasted as text come out as the same drawings, however they are laid out.
 * Each sample goes through parseResultText, and expectDrawings compares what comes back, in order,
 * with a list of expected rows. One test holds many layouts to the same two drawings without a
 * problem. The other mixes good and bad lines and expects the complete drawings together with the
 * exact messages for the rest.
 */
#include "exchange/result_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tevora {
namespace {

// The digits are text, so that 089 and 0012 keep their zeros. The date is written as the number
// yyyymmdd, with 0 for none.
struct Row {
    int drawNo;
    const char* n3;
    const char* n4;
    int date;
};

void expectDrawings(const HistoryCsv& csv, const std::vector<Row>& rows, const char* name) {
    // A failed ASSERT leaves only this helper, not the test that called it. It keeps the loop from
    // reading past the drawings that came back.
    ASSERT_EQ(csv.drawings.size(), rows.size()) << name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(csv.drawings[i].drawNo, rows[i].drawNo) << name;
        EXPECT_EQ(csv.drawings[i].n3, rows[i].n3) << name;
        EXPECT_EQ(csv.drawings[i].n4, rows[i].n4) << name;
        EXPECT_EQ(csv.drawings[i].date, rows[i].date) << name;
    }
}

TEST(ResultText, TheUsualLayouts) {
    const std::vector<Row> both = {{7106, "123", "4567", 20261103},
                                   {7107, "089", "0012", 20261104}};
    // The sample without dates names 7107 before 7106, so this also checks that the drawings come
    // back in order of number.
    const std::vector<Row> noDates = {{7106, "123", "4567", 0}, {7107, "089", "0012", 0}};
    struct Case {
        const char* name;
        const char* text;
        std::vector<Row> rows;
    };
    // In the table without a header, 7106 and 4567 both have four digits, so length alone does not
    // tell the drawing from N4. The results page also holds a prize and a count of winners, which
    // must not be taken for digits.
    const Case cases[] = {
        {"one line a drawing",
         "第7106回 2026年11月3日(火) 123 4567\n第7107回 2026年11月4日(水) 089 0012\n", both},
        {"full-width, ideographic spaces",
         "第７１０６回　２０２６年１１月３日（火）　１２３　４５６７\r\n"
         "第７１０７回　２０２６年１１月４日（水）　０８９　００１２\r\n",
         both},
        {"a table, columns in another order, tabs",
         "ナンバーズ4\t抽せん日\t回別\tナンバーズ3\n4567\t2026/11/03\t第7106回\t123\n"
         "0012\t2026/11/04\t第7107回\t089\n",
         both},
        {"a table under a header with spaces",
         "回別 抽せん日 ナンバーズ3 ナンバーズ4\n"
         "7106 2026-11-03 123 4567\n7107 2026-11-04 089 0012\n",
         both},
        {"a headerless table, found by content",
         "2026/11/03\t7106\t4567\t123\n"
         "2026/11/04\t7107\t0012\t089\n",
         both},
        {"a CSV", "draw,date,n3,n4\n7106,2026-11-03,123,4567\n7107,2026-11-04,089,0012\n", both},
        {"one game per block",
         "ナンバーズ3\n第7106回 2026年11月3日(火) 123\n第7107回 2026年11月4日(水) 089\n\n"
         "ナンバーズ４ 当せん番号\n第7106回 2026年11月3日(火) 4567\n第7107回 2026年11月4日(水) "
         "0012\n",
         both},
        {"a results page, a drawing over several lines",
         "ナンバーズ3・ナンバーズ4 抽せん結果\n第7106回\n抽せん日 2026年11月3日(火)\n"
         "ナンバーズ3 当せん番号 123\nストレート 90,000円 10口\nナンバーズ4 当せん番号 4567\n"
         "第7107回\n抽せん日 2026年11月4日(水)\nナンバーズ3 089\nナンバーズ4 0012\n",
         both},
        {"no dates", "第7107回 089 0012\n第7106回 123 4567\n", noDates},
        {"the drawing without 回, or without 第",
         "第7106  2026/11/03  123  4567\n7107回 2026/11/04 089 0012\n", both},
        {"the date in brackets after the drawing",
         "第7106回（2026/11/03） 123 4567\n第7107回(2026年11月4日) 089 0012\n", both},
    };
    for (const Case& c : cases) {
        const HistoryCsv csv = parseResultText(c.text);
        EXPECT_TRUE(csv.problems.empty())
            << c.name << ": " << (csv.problems.empty() ? "" : pastedProblemText(csv.problems[0]));
        expectDrawings(csv, c.rows, c.name);
    }
}

TEST(ResultText, EveryLineItCannotReadIsNamed) {
    const HistoryCsv csv = parseResultText(
        "第7106回 2026年11月3日(火) 123 4567\n"
        "第7107回 2026年11月4日(水) 12 0012\n"       // a digit lost
        "第7108回 2026年11月5日(木) 555 6666 777\n"  // two N3s
        "第7109回 2026年11月6日(金) 321\n"           // N4 missing
        "ナンバーズ3 654\n"                          // goes on 7109, but says otherwise
        "456 7890\n"
        "第7110回 2026年11月9日(月) 111 2222\n");
    expectDrawings(csv, {{7106, "123", "4567", 20261103}, {7110, "111", "2222", 20261109}},
                   "bad lines");
    std::vector<std::string> texts;
    for (const CsvProblem& p : csv.problems) {
        texts.push_back(pastedProblemText(p));
    }
    const std::vector<std::string> expected = {
        "2行目: 「第7107回 2026年11月4日(水) 12 0012」を読めません。数字「12」が当選数字の桁数では"
        "ありません。",
        "3行目: 「第7108回 2026年11月5日(木) 555 6666 777」を読めません。ナンバーズ３の当選数字が1"
        "行に2つあります。",
        "5行目: 第7109回のナンバーズ３が前の行と違います。",
        "6行目: 第7109回のナンバーズ３が前の行と違います。",
    };
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(csv.problemCount, 4);
}

}  // namespace
}  // namespace tevora
