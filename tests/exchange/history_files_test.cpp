// Reading history CSV files: encodings, files of one game joined, dates, and the bounds that keep
// any input small.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "exchange/history_csv.h"
#include "exchange/text_decoder.h"
#include "store/numbers.h"
#include "support/encodings.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

std::string encoded(const std::string& utf8, const char* encoding) {
    return test::encodedText(utf8, encoding);
}

// One text per drawing, such as "1 073 4509". The digits are text, so a lost leading zero shows;
// the date is left out and has to be checked separately.
std::vector<std::string> drawingsOf(const HistoryCsv& csv) {
    std::vector<std::string> texts;
    for (const CsvDrawing& d : csv.drawings) {
        texts.push_back(decimalText(d.drawNo) + " " + d.n3 + " " + d.n4);
    }
    return texts;
}

std::vector<std::string> problemsOf(const HistoryCsv& csv) {
    std::vector<std::string> texts;
    for (const CsvProblem& p : csv.problems) {
        texts.push_back(problemText(p, csv.primaryFile));
    }
    return texts;
}

struct Files {
    test::TempFolder folder;

    // Writes the bytes unchanged, which the UTF-16 samples and the line ends rely on. The stream
    // is a temporary, closed at the end of its statement, so the file is complete before its path
    // is returned.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
        return folder.file(name).string();
    }
    std::string path(const std::string& name) const { return folder.file(name).string(); }
};

// Enough lines that every 64 KB piece boundary falls somewhere inside a line.
std::string longHistory(int drawings, const std::string& header) {
    std::string text = header + "\r\n";
    for (int n = 1; n <= drawings; ++n) {
        // Counts days in a calendar of 28-day months, 336 days to the year, so every date is valid
        // and later than the one before. Drawing 3000 has date 2999: year 2000 + 8, month 107 % 12
        // + 1 = 12, day 3 + 1 = 4, that is 2008年12月4日. The digits run from 100 to 999 and from
        // 1000 to 9999, so their lengths never vary.
        const int date = n - 1;
        text += decimalText(n) + "," + decimalText(2000 + date / 336) + "年" +
                decimalText(date / 28 % 12 + 1) + "月" + decimalText(date % 28 + 1) + "日," +
                decimalText(100 + n % 900) + "," + decimalText(1000 + n % 9000) + "\r\n";
    }
    return text;
}

TEST(HistoryFiles, EveryEncodingReadsTheSameDrawings) {
    const std::string utf8 = longHistory(3000, "回号,抽選日,ナンバーズ３,ナンバーズ４");
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The byte order marks are put in front by hand. In the last case everything up to the memo is
    // ASCII, so the start of the file does not show its encoding.
    const Case cases[] = {
        {"utf-8", utf8},
        {"utf-8 with bom", "\xEF\xBB\xBF" + utf8},
        {"utf-16 le with bom", "\xFF\xFE" + encoded(utf8, "UTF-16LE")},
        {"utf-16 be with bom", "\xFE\xFF" + encoded(utf8, "UTF-16BE")},
        {"cp932", encoded(utf8, "CP932")},
        {"cp932 after an ascii start",
         encoded("draw,n3,n4,memo\n1,123,4567,ナンバーズ①\n", "CP932")},
    };
    Files files;
    for (const Case& c : cases) {
        const HistoryCsv csv = readHistoryFiles({files.write("in.csv", c.bytes)});
        EXPECT_EQ(csv.problems, std::vector<CsvProblem>()) << c.name;
        // The last case has a table of its own, recognized by its name, and is compared with the
        // same drawing without the memo column. A new case whose name ends in "start" would be
        // compared with that drawing too.
        const HistoryCsv expected = parseHistoryCsv(
            std::string(c.name).ends_with("start") ? "draw,n3,n4\n1,123,4567\n" : utf8);
        // Two empty results would compare equal, so the expected side must hold something.
        ASSERT_FALSE(expected.drawings.empty()) << c.name;
        EXPECT_EQ(drawingsOf(csv), drawingsOf(expected)) << c.name;
    }
}

// Files of one game, as result tables publish them: payout columns that are not read.
const std::string kN3Header =
    "回号,抽選日,当選数字,ストレート口数,ストレート金額,ボックス口数,ボックス金額,セット口数,"
    "セット金額,ミニ口数,ミニ金額";
// Two columns fewer than for N3, as there is no mini. The winning digits stand under the same name
// in both headers.
const std::string kN4Header =
    "回号,抽選日,当選数字,ストレート口数,ストレート金額,ボックス口数,ボックス金額,セット口数,"
    "セット金額";

TEST(HistoryFiles, JoinsTheFilesOfEachGameByDrawing) {
    const std::string n3 = kN3Header + "\n1,2024/01/04,073,5,90000,1,15000,2,50000,3,9000\n" +
                           "2,2024/01/05,100,1,2,3,4,5,6,7,8\n";
    // Differs from the N3 file on purpose: a leading No column that is not the drawing number, the
    // drawings in falling order, and dates with hyphens instead of slashes.
    const std::string n4 =
        "No," + kN4Header + "\n1,2,2024-01-05,0012,1,2,3,4,5,6\n2,1,2024-01-04,4509,1,2,3,4,5,6\n";
    Files files;
    const std::string a = files.write("n3.csv", n3);
    const std::string b = files.write("n4.csv", n4);
    for (const auto& order : {std::vector<std::string>{a, b}, std::vector<std::string>{b, a}}) {
        const HistoryCsv csv = readHistoryFiles(order);
        EXPECT_EQ(problemsOf(csv), std::vector<std::string>());
        // Joined by drawing number: 073 is the first row of its file and 4509 the second of the
        // other. Joining row by row would give 073 with 0012.
        EXPECT_EQ(drawingsOf(csv), (std::vector<std::string>{"1 073 4509", "2 100 0012"}));
        ASSERT_EQ(csv.drawings.size(), 2u);
        EXPECT_EQ(csv.drawings[1].date, 20240105);
    }
}

TEST(HistoryFiles, RefusesWhatCannotBeJoinedAtItsLine) {
    Files files;
    // The dates are left empty in this pair, so that only drawings 3 and 4, each in one file
    // alone, are at fault.
    const std::string n3 = files.write("n3.csv", kN3Header + "\n1,,123\n2,,456\n3,,789\n");
    const std::string n4 = files.write("n4.csv", kN4Header + "\n1,,1234\n2,,5678\n4,,9012\n");
    const std::string n4Dated =
        files.write("n4d.csv", kN4Header + "\n1,2024-01-04,1234\n2,2024-01-06,5678\n");
    const std::string n3Dated =
        files.write("n3d.csv", kN3Header + "\n1,2024-01-04,123\n2,2024-01-05,456\n");
    const std::string both = files.write("both.csv", "draw,n3,n4\n1,123,4567\n");
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        // The full messages with path and line. An empty list means that exactly one problem is
        // expected, whatever its wording.
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"drawings in one file only",
         {n3, n4},
         {n3 + ":4: 第3回がナンバーズ４のファイルにありません。",
          n4 + ":4: 第4回がナンバーズ３のファイルにありません。"}},
        {"dates that differ",
         {n4Dated, n3Dated},
         {n4Dated +
          ":3: 第2回の抽選日 2024-01-06 がナンバーズ３のファイル（2024-01-05）と違います。"}},
        {"one game alone",
         {n3},
         {n3 + ": "
               "ナンバーズ３だけのファイルです。同じ回のナンバーズ４のファイルも一緒に指定して下さ"
               "い。"}},
        {"two files of both games",
         {both, both},
         {"2つのファイルを取り込むときは、ナンバーズ３のファイルとナンバーズ４のファイルを1つずつ"
          "指定して下さい。"}},
        {"two files of one game", {n3, n3Dated}, {}},
    };
    for (const Case& c : cases) {
        const HistoryCsv csv = readHistoryFiles(c.paths);
        // One problem leaves no drawings at all, not even those that both files agree on.
        EXPECT_TRUE(csv.drawings.empty()) << c.name;
        if (c.problems.empty()) {
            EXPECT_EQ(csv.problems.size(), 1u) << c.name;
        } else {
            EXPECT_EQ(problemsOf(csv), c.problems) << c.name;
        }
    }
}

TEST(HistoryFiles, DatesMustNotGoBack) {
    struct Case {
        const char* name;
        std::string csv;
        std::vector<int> lines;  // of the problems
    };
    // Dates are compared in order of drawing, wherever the rows stand, and a step back is reported
    // at the line of the later drawing. An empty date is no fault, as drawing 4 of the first case
    // shows.
    const Case cases[] = {
        {"three forms and a weekday",
         "draw,date,n3,n4\n1,2024-01-04,123,4567\n2,2024/1/5,123,4567\n3,2024年1月9日（火）,123,"
         "4567\n4,,123,4567\n",
         {}},
        {"order by drawing, not by line",
         "draw,date,n3,n4\n2,2024-01-05,123,4567\n1,2024-01-04,123,4567\n",
         {}},
        {"a date before the drawing before",
         "draw,date,n3,n4\n1,2024-01-05,123,4567\n2,2024-01-04,123,4567\n",
         {3}},
        {"not a date", "draw,date,n3,n4\n1,05.01.2024,123,4567\n2,2024-13-01,123,4567\n", {2, 3}},
    };
    for (const Case& c : cases) {
        const HistoryCsv csv = parseHistoryCsv(c.csv);
        std::vector<int> lines;
        for (const CsvProblem& p : csv.problems) {
            lines.push_back(p.line);
        }
        EXPECT_EQ(lines, c.lines) << c.name << ": "
                                  << (csv.problems.empty() ? "" : csv.problems[0].reason);
    }
}

TEST(HistoryFiles, BoundsStopTheReadingAtTheLineWhereTheyAreCrossed) {
    std::string full = "draw,n3,n4\n";
    for (int n = 1; n <= kMaxCsvDataLines; ++n) {
        // Keeps the numbers between 1 and 10000: n = 1 gives 2, n = 9999 gives 10000 and n = 10000
        // gives 1. The last allowed line, n = 10001, gives 2 again, the one duplicate that the
        // first case counts.
        full += decimalText(n % 10000 + 1) + ",123,4567\n";
    }
    std::string badRows = "draw,n3,n4\n";
    for (int n = 1; n <= 30; ++n) {
        badRows += "x,123,4567\n";
    }
    struct Case {
        const char* name;
        std::string csv;
        int problemCount;
        CsvProblem last;
    };
    // Lines are counted with the header: data line k is line k + 1, so the first one too many is
    // kMaxCsvDataLines + 2. Crossing a bound ends the reading, so the long line is the only
    // problem of its case. The zero bytes hold no line feed and are one endless line, stopped by
    // its length.
    const Case cases[] = {
        {"one line too many",
         full + "1,123,4567\n",
         1 + 1,  // the duplicate drawing at the last allowed line, then the bound
         {kMaxCsvDataLines + 2,
          "データの行が10001行を超えています。当選数字の履歴は第10000回までです。"}},
        {"a long line",
         "draw,n3,n4\n1,123,4567\n2,123," + std::string(600, '4') + "\n3,123,4567\n",
         1,
         {3, "1行が512バイトを超えています。当選数字の CSV ではないようです。"}},
        {"blank lines without end",
         "draw,n3,n4\n" + std::string(30000, '\n'),
         1,
         {kMaxCsvLines + 1, "行の数が20002行を超えています。当選数字の CSV ではないようです。"}},
        {"zero bytes without an end",
         std::string(100000, '\0'),
         1,
         {1, "1行が512バイトを超えています。当選数字の CSV ではないようです。"}},
        {"many bad rows keep the first", badRows, 30, {21, "抽選回数「x」が数字ではありません。"}},
    };
    for (const Case& c : cases) {
        const HistoryCsv csv = parseHistoryCsv(c.csv);
        EXPECT_EQ(csv.problemCount, c.problemCount) << c.name;
        EXPECT_LE(csv.problems.size(), kKeptCsvProblems + 1) << c.name;
        ASSERT_FALSE(csv.problems.empty()) << c.name;
        EXPECT_EQ(csv.problems.back(), c.last) << c.name << ": " << csv.problems.back().reason;
        EXPECT_TRUE(csv.drawings.empty()) << c.name;
    }
    // As many lines as allowed, the last one ended: no line beyond them is named.
    const HistoryCsv exact =
        parseHistoryCsv("draw,n3,n4\n1,123,4567\n" + std::string(kMaxCsvLines - 2, '\n'));
    // gtest evaluates the streamed part only on failure, so front() is not reached while the list
    // is empty.
    EXPECT_TRUE(exact.problems.empty()) << exact.problems.front().reason;
    EXPECT_EQ(exact.drawings.size(), 1u);
}

TEST(HistoryFiles, RefusesWhatIsNotARegularFileAtOnce) {
    Files files;
    const std::string fifo = files.path("pipe.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening must not wait for one
    struct Case {
        std::string path;
        const char* reason;
    };
    // The two devices never come to an end, so they have to be refused by their kind and not by
    // reading them.
    const Case cases[] = {
        {files.folder.path().string(), "フォルダーです。"},
        {fifo, "通常のファイルではありません"},
        {"/dev/zero", "通常のファイルではありません"},
        {"/dev/urandom", "通常のファイルではありません"},
        {files.path("missing.csv"), "ファイルがありません。"},
    };
    for (const Case& c : cases) {
        const HistoryCsv csv = readHistoryFiles({c.path});
        ASSERT_EQ(csv.problems.size(), 1u) << c.path;
        EXPECT_EQ(csv.problems[0].line, 0) << c.path;
        EXPECT_EQ(csv.problems[0].file, c.path);
        EXPECT_NE(csv.problems[0].reason.find(c.reason), std::string::npos)
            << c.path << ": " << csv.problems[0].reason;
    }
}

TEST(HistoryExport, EveryEncodingReadsBackTheSame) {
    // Digits with leading zeros, which a passage through numbers would lose.
    const std::string csv = "draw,n3,n4\n1,012,0034\n2,900,1000\n";
    for (const CsvEncodingName& e : csvEncodingNames()) {
        const std::optional<std::string> bytes = encodeCsv(csv, e.encoding);
        ASSERT_TRUE(bytes) << e.name;
        EXPECT_EQ(bytes->starts_with("\xEF\xBB\xBF"), e.encoding == CsvEncoding::Utf8Bom) << e.name;
        EXPECT_EQ(drawingsOf(parseHistoryCsv(*bytes)),
                  (std::vector<std::string>{"1 012 0034", "2 900 1000"}))
            << e.name;
        EXPECT_EQ(csvEncodingNamed(e.name), e.encoding);
    }
    // ① is one of the characters that CP932 has beyond plain Shift_JIS, so this fails with a
    // converter for the narrower set.
    EXPECT_EQ(encodeCsv("①", CsvEncoding::Cp932), std::string("\x87\x40"));
    EXPECT_FALSE(encodeCsv("\xF0\x9F\x98\x80", CsvEncoding::Cp932));  // no place in CP932
    // Only the listed names are known; a common alias gives nothing.
    EXPECT_FALSE(csvEncodingNamed("sjis"));
}

TEST(HistoryFiles, HelpAndMessagesNameTheHeadersOfTheTable) {
    const std::string help = csvFormatHelp();
    for (const CsvHeaderName& name : csvHeaderNames()) {
        EXPECT_NE(help.find(std::string(name.name)), std::string::npos) << name.name;
    }
    // The drawing column is missing, and the message has to list the header names that would be
    // taken for it.
    const HistoryCsv csv = parseHistoryCsv("date,n3,n4\n");
    ASSERT_FALSE(csv.problems.empty());
    EXPECT_NE(csv.problems[0].reason.find(csvHeaderNameList(CsvColumn::Draw)), std::string::npos);
}

}  // namespace
}  // namespace tevora
