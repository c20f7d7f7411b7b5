// Dates, payouts and columns found by content in history CSV files.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "exchange/history_csv.h"
#include "support/encodings.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

// Feeds small literal CSV texts to parseHistoryCsv and readHistoryFiles and checks which columns
// they recognise, by header name or by content, and which dates, numbers and payouts come out. Two
// tables of header lines drive the name test, which ends by checking them against
// csvHeaderNames(). Payouts are compared by slot: 0 to 4 are N3 straight, box, set-straight,
// set-box and mini, 5 to 8 are N4 straight, box, set-straight and set-box. kNoSlot lies outside
// that range and marks a row without a payout.
constexpr std::size_t kNoSlot = 99;

// A header line of both games and a row of drawing 5 (123 4567); the date and the payout the
// row gives, where the header names them.
struct BothGamesLine {
    const char* header;
    const char* row;
    // Year, month and day as one number, so 2024-01-05 is 20240105; 0 means that the row gives no
    // date.
    int date;
    // Has to be tested against kNoSlot before it indexes a Payouts, since 99 is far past the last
    // slot, 8.
    std::size_t slot;
    // Read only when slot is a real one; the 0 in the other rows is filler, not an expected payout
    // of zero.
    long long yen;
};

// Every name of the header table in a literal header line that must parse.
const BothGamesLine kBothGames[] = {
    {"draw,n3,n4", "5,123,4567", 0, kNoSlot, 0},
    {"回号,ナンバーズ3,ナンバーズ4", "5,123,4567", 0, kNoSlot, 0},
    {"回別,ﾅﾝﾊﾞｰｽﾞ3,ﾅﾝﾊﾞｰｽﾞ4", "5,123,4567", 0, kNoSlot, 0},
    {"抽選回,numbers3,numbers4", "5,123,4567", 0, kNoSlot, 0},
    {"抽せん回,n3,n4", "5,123,4567", 0, kNoSlot, 0},
    {"抽選回数,n3,n4", "5,123,4567", 0, kNoSlot, 0},
    {"開催回,n3,n4", "5,123,4567", 0, kNoSlot, 0},
    {"draw no,n3,n4", "5,123,4567", 0, kNoSlot, 0},
    {"drawing,n3,n4", "5,123,4567", 0, kNoSlot, 0},
    {"round,n3,n4", "5,123,4567", 0, kNoSlot, 0},
    {"no,n3,n4", "5,123,4567", 0, kNoSlot, 0},
    {"no.,n3,n4", "5,123,4567", 0, kNoSlot, 0},
    {"draw,date,n3,n4", "5,2024-01-05,123,4567", 20240105, kNoSlot, 0},
    {"draw,抽選日,n3,n4", "5,2024/1/5,123,4567", 20240105, kNoSlot, 0},
    {"draw,抽せん日,n3,n4", "5,2024年1月5日,123,4567", 20240105, kNoSlot, 0},
    {"draw,日付,n3,n4", "5,2024-01-05,123,4567", 20240105, kNoSlot, 0},
    {"draw,開催日,n3,n4", "5,2024-01-05(金),123,4567", 20240105, kNoSlot, 0},
    {"draw,年月日,n3,n4", "5,2024-01-05,123,4567", 20240105, kNoSlot, 0},
    {"draw,draw date,n3,n4", "5,2024-01-05,123,4567", 20240105, kNoSlot, 0},
    {"draw,n3,n4,n3_straight", "5,123,4567,119800", 0, 0, 119800},
    {"draw,n3,n4,n3_box", "5,123,4567,119800", 0, 1, 119800},
    {"draw,n3,n4,n3_set_straight", "5,123,4567,119800", 0, 2, 119800},
    {"draw,n3,n4,n3_set_box", "5,123,4567,119800", 0, 3, 119800},
    {"draw,n3,n4,n3_mini", "5,123,4567,119800", 0, 4, 119800},
    {"draw,n3,n4,n4_straight", "5,123,4567,119800", 0, 5, 119800},
    {"draw,n3,n4,n4_box", "5,123,4567,119800", 0, 6, 119800},
    {"draw,n3,n4,n4_set_straight", "5,123,4567,119800", 0, 7, 119800},
    {"draw,n3,n4,n4_set_box", "5,123,4567,119800", 0, 8, 119800},
};

// A header line of a file of N3 only, joined with an N4 file; the payout its row gives.
struct OneGameLine {
    const char* header;
    const char* row;
    // Rows with a slot all carry 119800, so the amount is written once in the test and not kept
    // here.
    std::size_t slot;
};

// The first eight lines name the winning number without a game. The other thirty name a payout
// kind without a game, six spellings for each of slots 0 to 4. Such kinds are ambiguous in a file
// of both games, so the N4 numbers have to come from a second file.
const OneGameLine kOneGame[] = {
    {"draw,当選数字", "5,123", kNoSlot},
    {"draw,当せん数字", "5,123", kNoSlot},
    {"draw,当選番号", "5,123", kNoSlot},
    {"draw,当せん番号", "5,123", kNoSlot},
    {"draw,number", "5,123", kNoSlot},
    {"draw,winning", "5,123", kNoSlot},
    {"draw,winning number", "5,123", kNoSlot},
    {"draw,result", "5,123", kNoSlot},
    {"draw,n3,ストレート当せん金額", "5,123,119800", 0},
    {"draw,n3,ストレート当選金額", "5,123,119800", 0},
    {"draw,n3,ストレート金額", "5,123,119800", 0},
    {"draw,n3,straight", "5,123,119800", 0},
    {"draw,n3,straight payout", "5,123,119800", 0},
    {"draw,n3,straight prize", "5,123,119800", 0},
    {"draw,n3,ボックス当せん金額", "5,123,119800", 1},
    {"draw,n3,ボックス当選金額", "5,123,119800", 1},
    {"draw,n3,ボックス金額", "5,123,119800", 1},
    {"draw,n3,box", "5,123,119800", 1},
    {"draw,n3,box payout", "5,123,119800", 1},
    {"draw,n3,box prize", "5,123,119800", 1},
    {"draw,n3,セット(ストレート)当せん金額", "5,123,119800", 2},
    {"draw,n3,セット(ストレート)当選金額", "5,123,119800", 2},
    {"draw,n3,セット(ストレート)金額", "5,123,119800", 2},
    {"draw,n3,set straight", "5,123,119800", 2},
    {"draw,n3,set straight payout", "5,123,119800", 2},
    {"draw,n3,set straight prize", "5,123,119800", 2},
    {"draw,n3,セット(ボックス)当せん金額", "5,123,119800", 3},
    {"draw,n3,セット(ボックス)当選金額", "5,123,119800", 3},
    {"draw,n3,セット(ボックス)金額", "5,123,119800", 3},
    {"draw,n3,set box", "5,123,119800", 3},
    {"draw,n3,set box payout", "5,123,119800", 3},
    {"draw,n3,set box prize", "5,123,119800", 3},
    {"draw,n3,ミニ当せん金額", "5,123,119800", 4},
    {"draw,n3,ミニ当選金額", "5,123,119800", 4},
    {"draw,n3,ミニ金額", "5,123,119800", 4},
    {"draw,n3,mini", "5,123,119800", 4},
    {"draw,n3,mini payout", "5,123,119800", 4},
    {"draw,n3,mini prize", "5,123,119800", 4},
};

// Writes the text byte for byte, so CP932 text reaches the reader unchanged, and returns the path
// in the form readHistoryFiles takes. The header loop uses the name n3.csv again and again and
// relies on the new content replacing the old.
std::string fileText(const test::TempFolder& folder, const char* name, const std::string& text) {
    const std::filesystem::path path = folder.file(name);
    test::writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    return path.string();
}

TEST(CsvHeaders, EveryNameOfTheTableParsesInAHeaderLine) {
    std::set<std::string> written;
    // Splits at each comma, which is enough because no header in the tables quotes a field. For
    // "draw,n3,n4" the loop inserts draw and n3; n4 has no comma after it and is inserted behind
    // the loop.
    const auto note = [&](std::string header) {
        std::size_t start = 0;
        for (std::size_t comma; (comma = header.find(',', start)) != std::string::npos;
             start = comma + 1) {
            written.insert(header.substr(start, comma - start));
        }
        written.insert(header.substr(start));
    };
    for (const BothGamesLine& line : kBothGames) {
        note(line.header);
        const HistoryCsv csv = parseHistoryCsv(std::string(line.header) + "\n" + line.row + "\n");
        // The streamed message is evaluated only when the assertion fails, so problems[0] is not
        // touched while the list is empty.
        ASSERT_TRUE(csv.problems.empty()) << line.header << ": " << csv.problems[0].reason;
        ASSERT_EQ(csv.drawings.size(), 1U) << line.header;
        const CsvDrawing& d = csv.drawings[0];
        EXPECT_EQ(d.drawNo, 5) << line.header;
        EXPECT_EQ(d.n3 + " " + d.n4, "123 4567") << line.header;
        EXPECT_EQ(d.date, line.date) << line.header;
        // Starts with each slot empty and fills at most one, so comparing the whole value also
        // catches an amount that lands in a second slot.
        Payouts expected{};
        if (line.slot != kNoSlot) {
            expected[line.slot] = line.yen;
        }
        EXPECT_EQ(d.payouts, expected) << line.header;
    }
    test::TempFolder folder;
    // This half stays the same through the loop. Both files give drawing 5, so a successful join
    // is one drawing that holds both numbers.
    const std::string n4 = fileText(folder, "n4.csv", "draw,n4\n5,4567\n");
    for (const OneGameLine& line : kOneGame) {
        note(line.header);
        const std::string n3 =
            fileText(folder, "n3.csv", std::string(line.header) + "\n" + line.row + "\n");
        const HistoryCsv csv = readHistoryFiles({n3, n4});
        ASSERT_TRUE(csv.problems.empty()) << line.header << ": " << csv.problems[0].reason;
        ASSERT_EQ(csv.drawings.size(), 1U) << line.header;
        EXPECT_EQ(csv.drawings[0].n3 + " " + csv.drawings[0].n4, "123 4567") << line.header;
        Payouts expected{};
        if (line.slot != kNoSlot) {
            expected[line.slot] = 119800;
        }
        EXPECT_EQ(csv.drawings[0].payouts, expected) << line.header;
    }
    // Closes the circle: a name in the table must occur in some header line above in exactly the
    // same spelling, as nothing is normalised here. Whoever adds a name to the table must add a
    // line for it to kBothGames or kOneGame.
    for (const CsvHeaderName& name : csvHeaderNames()) {
        EXPECT_TRUE(written.count(std::string(name.name))) << name.name << " is in no header line";
    }
}

TEST(CsvHeaders, NamesMatchAsPeopleWriteThem) {
    // The spellings vary in upper and lower case, in full-width letters and digits, and in having
    // a space, underscore, hyphen or nothing between the parts of a name. The third line also has
    // an ideographic space and blanks around a field. Each must give the same four columns, with
    // 900 in slot 0.
    const char* const headers[] = {
        "Draw_No,N3,N4,N3 Straight",
        "DRAW-NO,Ｎ３,ｎ４,n3-straight",
        "ｄｒａｗ　ｎｏ, n 3 ,n_4,N3STRAIGHT",
        "Draw No ,Numbers 3,NUMBERS_4,n3_Straight",
    };
    for (const char* header : headers) {
        const HistoryCsv csv = parseHistoryCsv(std::string(header) + "\n5,123,4567,900\n");
        ASSERT_TRUE(csv.problems.empty()) << header << ": " << csv.problems[0].reason;
        ASSERT_EQ(csv.drawings.size(), 1U) << header;
        EXPECT_EQ(csv.drawings[0].payouts[0], 900) << header;
    }
}

TEST(CsvPayouts, AmountsAsResultFilesWriteThem) {
    struct Case {
        const char* field;
        // nullopt means that no payout is given, which is not the same as a payout of 0.
        std::optional<long long> yen;
    };
    // An ASCII thousands comma needs a quoted field, or 119,800 would split into two columns; the
    // full-width comma splits nothing and stands unquoted. 該当なし, a lone dash in either width and
    // an empty field give no payout and are no problem.
    const Case cases[] = {
        {"119800", 119800},        {"\"119,800\"", 119800},      {"119800円", 119800},
        {"\"119,800円\"", 119800}, {"１１９，８００円", 119800}, {"¥119800", 119800},
        {"￥119800", 119800},      {" 119800 ", 119800},         {"該当なし", std::nullopt},
        {"-", std::nullopt},       {"－", std::nullopt},         {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const HistoryCsv csv =
            parseHistoryCsv(std::string("draw,n3,n4,n3_straight\n5,123,4567,") + c.field + "\n");
        ASSERT_TRUE(csv.problems.empty()) << c.field << ": " << csv.problems[0].reason;
        EXPECT_EQ(csv.drawings[0].payouts[0], c.yen) << c.field;
    }
    // A dash alone means no payout, yet -5 is an error, as are letters after digits, a fraction
    // and an amount of eleven digits. They must be reported and not pass as an empty slot.
    for (const char* bad : {"12a", "-5", "1.5", "99999999999"}) {
        const HistoryCsv csv =
            parseHistoryCsv(std::string("draw,n3,n4,n3_straight\n5,123,4567,") + bad + "\n");
        ASSERT_EQ(csv.problems.size(), 1U) << bad;
        EXPECT_EQ(csv.problems[0].line, 2) << bad;
        // The reason names the column by game and kind in Japanese, although the header says
        // n3_straight.
        EXPECT_NE(csv.problems[0].reason.find("ナンバーズ３ストレート当せん金額"),
                  std::string::npos)
            << csv.problems[0].reason;
    }
}

TEST(CsvPayouts, KindsWithoutAGameNeedAFileOfOneGame) {
    // With both games in one file a plain straight payout could belong to either. The file is
    // refused with a reason that asks which game, instead of the amount going to slot 0.
    const HistoryCsv csv = parseHistoryCsv("draw,n3,n4,ストレート当せん金額\n5,123,4567,900\n");
    ASSERT_EQ(csv.problems.size(), 1U);
    EXPECT_NE(csv.problems[0].reason.find("どちらのゲーム"), std::string::npos);
}

TEST(CsvPayouts, PerGameFilesInCp932CarryEachGamesPayouts) {
    test::TempFolder folder;
    // Both files have the same header line, which names no game. They also combine CP932, CRLF
    // line ends, 第1回 as drawing number, Japanese dates and quoted amounts with commas and 円.
    const std::string n3 = fileText(
        folder, "n3.csv",
        test::encodedText("回号,抽せん日,当せん番号,ストレート当せん金額,ボックス当せん金額,"
                          "ミニ当せん金額\r\n"
                          "第1回,1994年10月7日,191,\"119,800円\",\"39,900円\",\"11,900円\"\r\n"
                          "第2回,1994年10月14日,555,\"60,000円\",該当なし,\"6,000円\"\r\n",
                          "CP932"));
    // N4 has no mini slot, so the mini column here holds a dash on both rows and must neither
    // cause a problem nor fill anything.
    const std::string n4 = fileText(
        folder, "n4.csv",
        test::encodedText("回号,抽せん日,当せん番号,ストレート当せん金額,ボックス当せん金額,"
                          "ミニ当せん金額\r\n"
                          "第1回,1994年10月7日,1149,\"942,600円\",\"78,500円\",-\r\n"
                          "第2回,1994年10月14日,7921,\"923,700円\",\"38,400円\",-\r\n",
                          "CP932"));
    const HistoryCsv csv = readHistoryFiles({n3, n4});
    ASSERT_TRUE(csv.problems.empty()) << csv.problems[0].reason;
    ASSERT_EQ(csv.drawings.size(), 2U);
    EXPECT_EQ(csv.drawings[0].date, 19941007);
    // In slot order, with {} for an empty slot. The files have no set columns, so slots 2, 3, 7
    // and 8 stay empty; in the second drawing slot 1 is empty too, because the box of 555 is 該当なし.
    const Payouts first{119800, 39900, {}, {}, 11900, 942600, 78500, {}, {}};
    const Payouts second{60000, {}, {}, {}, 6000, 923700, 38400, {}, {}};
    EXPECT_EQ(csv.drawings[0].payouts, first);
    EXPECT_EQ(csv.drawings[1].payouts, second);
    EXPECT_EQ(csv.drawings[1].n3 + " " + csv.drawings[1].n4, "555 7921");
}

TEST(CsvPayouts, AFileOfPayoutsOnly) {
    // Rows without the winning numbers are accepted, and factsOnly tells them apart from drawings.
    // Row 5 leaves n4_box empty and row 6 leaves n3_straight empty, so the values to look for are
    // slot 0 of the first and slot 6 of the second.
    const HistoryCsv csv = parseHistoryCsv("draw,n3_straight,n4_box\n5,900,\n6,,400\n");
    ASSERT_TRUE(csv.problems.empty()) << csv.problems[0].reason;
    EXPECT_TRUE(csv.factsOnly);
    ASSERT_EQ(csv.drawings.size(), 2U);
    EXPECT_EQ(csv.drawings[0].payouts[0], 900);
    EXPECT_EQ(csv.drawings[1].payouts[6], 400);
}

TEST(CsvContent, ColumnsWithoutKnownNamesAreTakenByWhatTheyHold) {
    struct Case {
        const char* name;
        const char* bytes;
        // In rising order whatever the order in the file, as the newest-first case shows.
        std::vector<int> draws;
        const char* note;
    };
    // The drawing column is the one whose numbers follow each other, up or down: 101, 100, 99
    // qualifies, while 123, 100, 099 beside it does not. Three digits make a column N3 and four
    // make it N4, so 0012 before 089 puts N4 in column 3 and N3 in column 4. The column of x, y, z
    // is taken for nothing, and the line a,b,c,d is skipped as a header.
    const Case cases[] = {
        {"no header",
         "1,2024-01-05,123,4567\n2,2024-01-08,089,0012\n",
         {1, 2},
         "1列目を回号、2列目を抽選日、3列目をナンバーズ３、4列目をナンバーズ４"},
        {"unknown names",
         "a,b,c,d\n7,x,0012,089\n8,y,3456,123\n9,z,0000,000\n",
         {7, 8, 9},
         "1列目を回号、4列目をナンバーズ３、3列目をナンバーズ４"},
        {"newest first",
         "101,123,4567\n100,100,0100\n99,099,0099\n",
         {99, 100, 101},
         "1列目を回号、2列目をナンバーズ３、3列目をナンバーズ４"},
        {"longer than the lines looked at",
         "1,123,4567\n2,123,4567\n3,123,4567\n4,123,4567\n5,123,4567\n6,123,4567\n7,123,4567\n",
         {1, 2, 3, 4, 5, 6, 7},
         "1列目を回号"},
    };
    for (const Case& c : cases) {
        const HistoryCsv csv = parseHistoryCsv(c.bytes);
        ASSERT_TRUE(csv.problems.empty()) << c.name << ": " << csv.problems[0].reason;
        std::vector<int> draws;
        for (const CsvDrawing& d : csv.drawings) {
            draws.push_back(d.drawNo);
        }
        EXPECT_EQ(draws, c.draws) << c.name;
        // Columns taken by content are told in exactly one note, which counts them from 1, so that
        // a wrong guess can be noticed.
        ASSERT_EQ(csv.notes.size(), 1U) << c.name;
        EXPECT_NE(csv.notes[0].find(c.note), std::string::npos) << c.name << ": " << csv.notes[0];
    }
    // A column of numbers that do not follow each other is no drawing column.
    EXPECT_FALSE(parseHistoryCsv("5,123,4567\n9,123,4567\n").problems.empty());
    // A header that names some column is a header, even without the drawing column.
    EXPECT_FALSE(parseHistoryCsv("x,n3,n4\n1,123,4567\n2,123,4567\n").problems.empty());
}

}  // namespace
}  // namespace tevora
