/*
 * Runs byte strings held in the code through parseHistoryCsv and compares the drawings it takes,
 * or the problems it reports, with tables of expected values. No file is opened. Accepted inputs
 * are compared as texts built by drawingsOf, which include the line each drawing came from;
 * refused inputs are compared by their problem lines and a piece of the first message. The last
 * test calls decodeCp932 and isUtf8 directly, on the same CP932 header bytes that the parser tests
 * use.
 */
#include "exchange/history_csv.h"
#include "exchange/text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/numbers.h"

namespace tevora {
namespace {

// "draw n3 n4" of every drawing taken.
std::vector<std::string> drawingsOf(const HistoryCsv& csv) {
    // The line number after the "@" makes each comparison check the counting of lines too, so a
    // parser that takes the right digits but miscounts a quoted line break still fails.
    std::vector<std::string> texts;
    for (const CsvDrawing& d : csv.drawings) {
        texts.push_back(decimalText(d.drawNo) + " " + d.n3 + " " + d.n4 + " @" +
                        decimalText(d.line));
    }
    return texts;
}

// Header names as CP932 bytes.
const std::string kCp932Kaigo = "\x89\xF1\x8D\x86";                               // 回号
// Each character takes two bytes. The last pair, 82 52, is the full-width ３; the name for ナンバーズ４
// differs only in its final byte, 53.
const std::string kCp932N3 = "\x83\x69\x83\x93\x83\x6F\x81\x5B\x83\x59\x82\x52";  // ナンバーズ３
const std::string kCp932N4 = "\x83\x69\x83\x93\x83\x6F\x81\x5B\x83\x59\x82\x53";  // ナンバーズ４
const std::string kCp932Date = "\x93\xFA\x95\x74";                                // 日付

// One input that must be taken without a single problem. The drawings are texts in the form of
// drawingsOf, so the leading zeros of the digits and the order both count.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> drawings;
};

TEST(HistoryCsv, FindsTheColumnsByTheirHeaderNames) {
    const ReadCase cases[] = {
        {"plain", "draw,n3,n4\n1,123,4567\n2,089,0012\n", {"1 123 4567 @2", "2 089 0012 @3"}},
        {"other columns and order",
         "date,n4,memo,n3,draw\n2024-01-01,0012,x,089,7\n",
         {"7 089 0012 @2"}},
        {"crlf and no final line end",
         "draw,n3,n4\r\n1,123,4567\r\n2,089,0012",
         {"1 123 4567 @2", "2 089 0012 @3"}},
        {"lone cr", "draw,n3,n4\r1,123,4567\r", {"1 123 4567 @2"}},
        {"utf-8 bom and japanese names",
         "\xEF\xBB\xBF回号,ナンバーズ3,ナンバーズ4\n5,123,4567\n",
         {"5 123 4567 @2"}},
        {"full-width digits and spaces in names",
         "回別, ナンバーズ３ ,ナンバーズ４　\n5,123,4567\n",
         {"5 123 4567 @2"}},
        {"half-width katakana names", "DRAW,ﾅﾝﾊﾞｰｽﾞ3,ﾅﾝﾊﾞｰｽﾞ4\n5,123,4567\n", {"5 123 4567 @2"}},
        {"cp932 header",
         kCp932Kaigo + "," + kCp932Date + "," + kCp932N3 + "," + kCp932N4 +
             "\r\n10,2024/1/1,073,4509\r\n",
         {"10 073 4509 @2"}},
        {"quoted fields",
         "\"draw\",\"n3\",\"n4\",\"memo\"\n\"3\",\"123\",\"4567\",\"a,\"\"b\"\"\"\n",
         {"3 123 4567 @2"}},
        {"line break inside quotes counts lines",
         "draw,n3,n4,memo\n1,123,4567,\"two\r\nlines\"\n2,111,2222,x\n",
         {"1 123 4567 @2", "2 111 2222 @4"}},
        {"blank lines and empty rows", "\ndraw,n3,n4\n\n1,123,4567\n,,\n", {"1 123 4567 @4"}},
        {"leading zeros and spaces", "draw,n3,n4\n 0042 , 001 ,0000\n", {"42 001 0000 @2"}},
        {"drawing 10000", "draw,n3,n4\n10000,999,9999\n", {"10000 999 9999 @2"}},
        {"drawings written as 第N回",
         "回号,ナンバーズ3,ナンバーズ4\n第7105回,123,4567\n",
         {"7105 123 4567 @2"}},
    };
    for (const ReadCase& c : cases) {
        const HistoryCsv csv = parseHistoryCsv(c.bytes);
        EXPECT_TRUE(csv.problems.empty())
            << c.name << ": " << (csv.problems.empty() ? "" : csv.problems[0].reason);
        EXPECT_EQ(drawingsOf(csv), c.drawings) << c.name;
    }
}

// One input with the lines of its problems in full. Only a fragment of the first message is looked
// for, so the rest of the wording is free to change.
struct RefusedCase {
    const char* name;
    std::string bytes;
    std::vector<int> lines;  // of every problem, in order
    const char* reason;      // part of the first problem's reason
};

TEST(HistoryCsv, NamesTheLineOfEveryFault) {
    const RefusedCase cases[] = {
        {"empty file", "", {1}, "見出し行がありません"},
        {"no drawing column", "date,n3,n4\n1,123,4567\n", {1}, "回号"},
        {"two n3 columns", "draw,n3,n4,ナンバーズ3\n", {1}, "2つ"},
        {"n3 with two digits", "draw,n3,n4\n1,123,4567\n2,73,4567\n", {3}, "先頭の0"},
        {"n3 with four digits", "draw,n3,n4\n1,1234,4567\n", {2}, "ナンバーズ３"},
        {"n4 with a letter", "draw,n3,n4\n1,123,45a7\n", {2}, "ナンバーズ４"},
        {"full-width digits", "draw,n3,n4\n1,１２３,4567\n", {2}, "ナンバーズ３"},
        {"missing n4", "draw,n3,n4\n1,123,\n", {2}, "ナンバーズ４の当選数字がありません"},
        {"too few fields", "draw,n3,n4\n1,123\n", {2}, "欄の数"},
        {"drawing 0", "draw,n3,n4\n0,123,4567\n", {2}, "1〜10000"},
        {"drawing 10001", "draw,n3,n4\n10001,123,4567\n", {2}, "1〜10000"},
        {"huge drawing number", "draw,n3,n4\n99999999999999999999,123,4567\n", {2}, "1〜10000"},
        {"negative drawing", "draw,n3,n4\n-1,123,4567\n", {2}, "数字ではありません"},
        {"fractional drawing", "draw,n3,n4\n1.5,123,4567\n", {2}, "数字ではありません"},
        {"duplicate drawing", "draw,n3,n4\n1,123,4567\n2,111,1111\n01,123,4567\n", {4}, "2行目"},
        {"every bad line",
         "draw,n3,n4\n1,12,4567\n2,123,4567\nx,123,4567\n",
         {2, 4},
         "ナンバーズ３"},
        {"open quote", "draw,n3,n4\n1,123,4567\n2,\"123,4567\n3,111,1111\n", {3}, "引用符"},
        {"text after a quote", "draw,n3,n4\n1,\"123\"4,4567\n2,111,1111\n", {2}, "引用符"},
    };
    for (const RefusedCase& c : cases) {
        const HistoryCsv csv = parseHistoryCsv(c.bytes);
        std::vector<int> lines;
        for (const CsvProblem& p : csv.problems) {
            lines.push_back(p.line);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        // Without a problem the comparison of lines has already failed but not ended the test; the
        // guard keeps it from reading element 0 of an empty vector.
        if (!csv.problems.empty()) {
            EXPECT_NE(csv.problems[0].reason.find(c.reason), std::string::npos)
                << c.name << ": " << csv.problems[0].reason;
        }
    }
}

TEST(HistoryCsv, ShowsCp932FieldsAsUtf8InMessages) {
    // The second row repeats the CP932 word for 回号 where a drawing number belongs, so the message
    // has to quote that field, decoded.
    const std::string bytes =
        kCp932Kaigo + "," + kCp932N3 + "," + kCp932N4 + "\r\n" + kCp932Kaigo + ",123,4567\r\n";
    const HistoryCsv csv = parseHistoryCsv(bytes);
    ASSERT_EQ(csv.problems.size(), 1u);
    EXPECT_NE(csv.problems[0].reason.find("「回号」"), std::string::npos) << csv.problems[0].reason;
}

TEST(Cp932, DecodesEveryCharacterAndMarksWhatIsNone) {
    EXPECT_EQ(decodeCp932(kCp932Kaigo + "," + kCp932N3), "回号,ナンバーズ３");
    EXPECT_EQ(decodeCp932("\xC5\xDD\xCA\xDE"), "ﾅﾝﾊﾞ");
    EXPECT_EQ(decodeCp932(kCp932Date), "日付");
    // NEC and IBM extensions, and a trail byte in the ASCII range (ソ is 83 5C).
    EXPECT_EQ(decodeCp932("\x87\x40\xED\x40\xFA\x55\x83\x5C"), "①纊￤ソ");
    EXPECT_EQ(decodeCp932("a\x81"), "a\uFFFD");  // a lead byte without its trail
    // The literal is split after \xFF because b is a hex digit and would be drawn into the escape.
    // FF gives one mark and the b after it survives; the pair 85 40 gives one mark, not two.
    EXPECT_EQ(decodeCp932("\xFF"
                          "b\x85\x40"),
              "\uFFFD"
              "b\uFFFD");  // 85 40 is unassigned
    // The first byte, 83, can only continue a UTF-8 sequence, never begin one.
    EXPECT_FALSE(isUtf8(kCp932N3));
    EXPECT_TRUE(isUtf8("ナンバーズ3"));
    EXPECT_FALSE(isUtf8("\xED\xA0\x80"));  // a surrogate
}

}  // namespace
}  // namespace tevora
