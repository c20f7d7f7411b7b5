/*
 * Checks the lines that composePredictionSheet builds for printing, and the PDF name that
 * sheetPdfName makes from the same typed text. The sheet has 24 fixed lines, with the candidates
 * taken from the state's predictionSet, then a line for each of up to ten drawings before the
 * target, read from the history file. The prediction file plays no part, so the sheet shows the
 * set that the state holds at that moment. If the history cannot be read, a notice comes back in
 * place of lines. The tests name lines from 1, while the vector counts from 0.
 */
#include "prediction/prediction_sheet.h"

#include <gtest/gtest.h>

#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

const std::string kSix(6, ' ');
const std::string kFifteen(15, ' ');

// Each test starts with 200 sample drawings on disk and a state that points at their folder. A
// test that needs candidates puts them into predictionSet itself.
class PredictionSheetTest : public ::testing::Test {
  protected:
    test::TempFolder folder;
    AppState state;
    std::vector<std::string> drawings = test::sampleDrawings(200);

    void SetUp() override {
        state.dataFolder = folder.path();
        test::writeHistory(folder.path(), test::historyFrom(drawings));
    }

    // Line 25 onwards for drawing n as the sample history holds it ("NNN NNNN").
    std::string recentLine(int n, std::string number) const {
        // n counts from 1 and must be a drawing that drawings holds. number comes in already
        // padded to its four columns, such as "9   ", because the width of that field is one of
        // the things under test.
        const std::string& d = drawings[static_cast<std::size_t>(n - 1)];
        return kSix + "    第 " + number + "回    " + d.substr(4) + std::string(7, ' ') +
               d.substr(0, 3);
    }
};

TEST_F(PredictionSheetTest, Target201PrintsEveryLineOfTheTable) {
    // Each prediction's candidates as the window example has them: 1/5, 2/6, 3/7, 4/8.
    const std::string n4 = "12345678", n3 = "123456";
    // Three N3 places with two candidates each take six characters, four N4 places take eight. The
    // first half holds the first candidates, so the N4 thousands are 1 or 5 and the ones 4 or 8,
    // which gives 2 x 2 x 2 x 2 = 16 numbers on two lines.
    std::copy(n3.begin(), n3.end(), state.predictionSet.begin() + kN3ApproxBlock);
    std::copy(n4.begin(), n4.end(), state.predictionSet.begin() + kN4ApproxBlock);
    std::copy(n3.begin(), n3.end(), state.predictionSet.begin() + kN3AccumBlock);
    std::copy(n4.begin(), n4.end(), state.predictionSet.begin() + kN4AccumBlock);

    const PredictionSheet sheet = composePredictionSheet(state, "201");
    ASSERT_FALSE(sheet.notice);

    const std::string stars(40, '*');
    std::vector<std::string> expected = {
        "",
        "",
        kSix + "第201回 予想抽選数字一覧  by Tevora V2.00",
        "",
        kSix + "★ ナンバーズ４ ★",
        "",
        kSix + "  予想 1 " + stars,
        kFifteen + "1234 1238 1274 1634 5234 5678 5674 5638",
        kFifteen + "5278 1678 1278 5634 1674 5238 1638 5274",
        "",
        kSix + "  予想 2 " + stars,
        kFifteen + "1234 1238 1274 1634 5234 5678 5674 5638",
        kFifteen + "5278 1678 1278 5634 1674 5238 1638 5274",
        "",
        kSix + "★ ナンバーズ３ ★",
        "",
        kSix + "  予想 1  123  126  153  423  456  453  426  156",
        "",
        kSix + "  予想 2  123  126  153  423  456  453  426  156",
        "",
        "",
        kSix + "★ 最近１０回の当選数字 ★ ",
        "",
        kSix + "    抽選回数   ﾅﾝﾊﾞｰｽﾞ4  ﾅﾝﾊﾞｰｽﾞ3",
    };
    // The newest drawing comes first: target 201 lists 200 down to 191, which brings the sheet to
    // 24 + 10 = 34 lines.
    for (int n = 200; n >= 191; --n) {
        expected.push_back(recentLine(n, std::to_string(n) + " "));
    }

    ASSERT_EQ(sheet.lines.size(), static_cast<std::size_t>(kSheetLineCount));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sheet.lines[i].text, expected[i]) << "line " << i + 1;
        // The two empty lines at the top and the title have the large size, the rest the small
        // one.
        EXPECT_EQ(sheet.lines[i].points, i < 3 ? 16 : 10) << "line " << i + 1;
        EXPECT_EQ(sheet.lines[i].face, "ＭＳ 明朝") << "line " << i + 1;
    }
    // Line 25 part by part: the drawing number sits in a 4-character field.
    EXPECT_EQ(sheet.lines[24].text, "      " + std::string("    第 ") + "200 " + "回    " +
                                        drawings[199].substr(4) + "       " +
                                        drawings[199].substr(0, 3));
    // The ten drawings were read into their slots; the prediction file was never touched.
    EXPECT_EQ(*state.drawHistory.slot(191), test::historyFrom(drawings)[190]);
    EXPECT_FALSE(std::filesystem::exists(folder.file("TEVEXP.dat")));
}

TEST_F(PredictionSheetTest, TitleKeepsTheTypedTextWhileTheListUsesItsNumber) {
    const PredictionSheet sheet = composePredictionSheet(state, "0201");
    ASSERT_EQ(sheet.lines.size(), static_cast<std::size_t>(kSheetLineCount));
    // The title copies the text with its leading zero; the list and the file name go by the value
    // 201.
    EXPECT_EQ(sheet.lines[2].text, kSix + "第0201回 予想抽選数字一覧  by Tevora V2.00");
    EXPECT_EQ(sheet.lines[24].text, recentLine(200, "200 "));
    EXPECT_EQ(sheetPdfName("0201"), "予想_第201回.pdf");
}

TEST_F(PredictionSheetTest, ResultFieldsShowResetDashesAndBlanksForAnUnwrittenRecord) {
    struct Case {
        const char* name;
        char fill;
        std::string n4Field, n3Field;
    };
    // Both fields are 19 characters wide: four N4 numbers of 4 with 3 spaces between them, or four
    // N3 numbers of 3, each with its own leading space, and again 3 spaces between. Zero bytes
    // must come out as spaces, or the columns would move.
    const Case cases[] = {
        {"reset record", '-', "---- ---- ---- ----", " ---  ---  ---  ---"},
        // Labels of a record never written look empty, and the sheet keeps its columns.
        {"never written", '\0', std::string(19, ' '), std::string(19, ' ')},
    };
    for (const Case& c : cases) {
        state.predictionSet.fill(c.fill);
        const PredictionSheet sheet = composePredictionSheet(state, "201");
        ASSERT_EQ(sheet.lines.size(), static_cast<std::size_t>(kSheetLineCount)) << c.name;
        // These lines hold the N4 numbers of both predictions; 17 and 19 below hold the N3 ones.
        for (int line : {8, 9, 12, 13}) {
            EXPECT_EQ(sheet.lines[line - 1].text, kFifteen + c.n4Field + " " + c.n4Field)
                << c.name << ", line " << line;
        }
        for (int line : {17, 19}) {
            EXPECT_EQ(sheet.lines[line - 1].text, kSix + "  予想 " + (line == 17 ? "1" : "2") +
                                                      " " + c.n3Field + " " + c.n3Field)
                << c.name << ", line " << line;
        }
    }
}

TEST_F(PredictionSheetTest, ListHoldsOnlyDrawingsThatCanExist) {
    struct Case {
        const char* target;
        std::vector<std::string> recent;  // lines from 25 on
    };
    // A drawing that has a slot but no record in the file prints four zeros for N4 and three for
    // N3.
    const std::string none = "0000" + std::string(7, ' ') + "000";
    // Drawings that cannot exist are left out, not printed as blanks: target 3 lists 2 and 1,
    // target 1 nothing. Target 10002 would list 10001 to 9992 and loses the first, which leaves
    // nine; 10005 loses 10004 to 10001 and keeps six.
    const Case cases[] = {
        // Beyond the end of the file a drawing reads as zeros.
        {"203",
         {kSix + "    第 202 回    " + none, kSix + "    第 201 回    " + none,
          recentLine(200, "200 "), recentLine(199, "199 "), recentLine(198, "198 "),
          recentLine(197, "197 "), recentLine(196, "196 "), recentLine(195, "195 "),
          recentLine(194, "194 "), recentLine(193, "193 ")}},
        {"11",
         {recentLine(10, "10  "), recentLine(9, "9   "), recentLine(8, "8   "),
          recentLine(7, "7   "), recentLine(6, "6   "), recentLine(5, "5   "),
          recentLine(4, "4   "), recentLine(3, "3   "), recentLine(2, "2   "),
          recentLine(1, "1   ")}},
        {"3", {recentLine(2, "2   "), recentLine(1, "1   ")}},
        {"1", {}},
        {"-7", {}},
        {"abc", {}},
        // Drawing 10000 is the last with a slot and keeps all five digits; 10001 stays out.
        {"10002",
         {kSix + "    第 10000回    " + none, kSix + "    第 9999回    " + none,
          kSix + "    第 9998回    " + none, kSix + "    第 9997回    " + none,
          kSix + "    第 9996回    " + none, kSix + "    第 9995回    " + none,
          kSix + "    第 9994回    " + none, kSix + "    第 9993回    " + none,
          kSix + "    第 9992回    " + none}},
        {"10005",
         {kSix + "    第 10000回    " + none, kSix + "    第 9999回    " + none,
          kSix + "    第 9998回    " + none, kSix + "    第 9997回    " + none,
          kSix + "    第 9996回    " + none, kSix + "    第 9995回    " + none}},
        {"40000", {}},
    };
    for (const Case& c : cases) {
        const PredictionSheet sheet = composePredictionSheet(state, c.target);
        ASSERT_FALSE(sheet.notice) << c.target;
        // ASSERT ends the test here, before a sheet that is too short would be indexed past its
        // end.
        ASSERT_EQ(sheet.lines.size(), 24 + c.recent.size()) << c.target;
        for (std::size_t i = 0; i < c.recent.size(); ++i) {
            EXPECT_EQ(sheet.lines[24 + i].text, c.recent[i]) << c.target << ", line " << 25 + i;
        }
        // The typed text goes into the title as it is, even when it is no number.
        EXPECT_EQ(sheet.lines[2].text,
                  kSix + "第" + c.target + "回 予想抽選数字一覧  by Tevora V2.00")
            << c.target;
    }
}

TEST_F(PredictionSheetTest, NewUserSheetShowsTheFourDrawingsThatExist) {
    drawings = {"123 4567", "234 5678", "345 6789", "456 7890"};
    test::writeHistory(folder.path(), test::historyFrom(drawings));
    const PredictionSheet sheet = composePredictionSheet(state, "5");
    // Target 5 lists 4 down to 1, so the sheet ends after 24 + 4 lines and the oldest drawing has
    // index 27.
    ASSERT_EQ(sheet.lines.size(), 28u);
    EXPECT_EQ(sheet.lines[24].text, kSix + "    第 4   回    7890       456");
    EXPECT_EQ(sheet.lines[27].text, kSix + "    第 1   回    4567       123");
}

TEST_F(PredictionSheetTest, DigitsOutsideTheRangePrintWholeAsTheWindowShowsThem) {
    std::vector<DrawRecord> records = test::historyFrom(drawings);
    // Index 199 is drawing 200. Neither value is a single digit, and 12 makes the N4 field one
    // character longer, which the sheet must print without cutting.
    records[199].n4Digit[0] = 12;
    records[199].n3Digit[2] = -1;
    test::writeHistory(folder.path(), records);
    const PredictionSheet sheet = composePredictionSheet(state, "201");
    ASSERT_EQ(sheet.lines.size(), static_cast<std::size_t>(kSheetLineCount));
    EXPECT_EQ(sheet.lines[24].text, kSix + "    第 200 回    " + n4DigitText(records[199]) +
                                        std::string(7, ' ') + n3DigitText(records[199]));
    // Fixes the helper itself, since the comparison above would also hold if both sides cut the
    // 12.
    EXPECT_EQ(n4DigitText(records[199]).substr(0, 2), "12");
}

TEST_F(PredictionSheetTest, CandidateBytesAbove127PrintAsTheLabelShowsThem) {
    state.predictionSet.fill('7');
    // The first four numbers of the line use the first thousands candidate and so begin with this
    // byte; the other four use the second candidate, 7. In UTF-8 the sign takes two bytes, so the
    // byte has to be converted, not copied.
    state.predictionSet[kN4ApproxBlock] = '\xB1';  // thousands candidate 1: the label shows ±
    const PredictionSheet sheet = composePredictionSheet(state, "201");
    ASSERT_EQ(sheet.lines.size(), static_cast<std::size_t>(kSheetLineCount));
    EXPECT_EQ(sheet.lines[7].text, kFifteen + "±777 ±777 ±777 ±777 7777 7777 7777 7777");
}

TEST_F(PredictionSheetTest, UnreadableHistoryGivesANoticeAndNothingToPrint) {
    // A folder that does not exist makes the read fail. The sheet must then be empty, not the
    // fixed lines without a list.
    state.dataFolder = folder.path() / "missing";
    const PredictionSheet sheet = composePredictionSheet(state, "201");
    ASSERT_TRUE(sheet.notice);
    EXPECT_EQ(sheet.notice->title, "注意");
    EXPECT_TRUE(sheet.lines.empty());
}

TEST(SheetPdfName, UsesTheNumberReadFromTheBox) {
    EXPECT_EQ(sheetPdfName("201"), "予想_第201回.pdf");
    // The number ends at the slash, so nothing after 12 gets into the file name. 99999 gives the
    // name without a number.
    EXPECT_EQ(sheetPdfName("12/../x"), "予想_第12回.pdf");
    EXPECT_EQ(sheetPdfName("99999"), "予想.pdf");
}

}  // namespace
}  // namespace tevora
