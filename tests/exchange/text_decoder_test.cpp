/*
 * Checks how a history CSV given as raw bytes is recognised as UTF-8, CP932 or UTF-16, and when it
 * is refused. The inputs are put together byte by byte, with cp932() and test::encodedText()
 * turning UTF-8 literals into the other encodings. They go through read(), which runs
 * parseHistoryCsv() and keeps the drawing count, the problem lines and the first reason. The tests
 * compare just these values, so decoding is exercised through the parser and not by direct calls.
 */
#include "exchange/text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/history_csv.h"
#include "store/numbers.h"
#include "support/encodings.h"

namespace tevora {
namespace {

std::string cp932(const std::string& utf8) {
    return test::encodedText(utf8, "CP932");
}

const std::string kUtf8Refusal =
    "UTF-8 としても Shift_JIS（CP932）としても読めない文字があります。";

struct Outcome {
    std::size_t drawings = 0;
    std::vector<int> lines;  // of the problems
    std::string firstReason;
};

// firstReason stays empty when nothing was wrong, so the tests can stream it into a failure
// message without looking first. front() is reached only when the problem list has an entry.
Outcome read(const std::string& bytes) {
    const HistoryCsv csv = parseHistoryCsv(bytes);
    Outcome outcome{csv.drawings.size(), {}, {}};
    for (const CsvProblem& p : csv.problems) {
        outcome.lines.push_back(p.line);
    }
    if (!csv.problems.empty()) {
        outcome.firstReason = csv.problems.front().reason;
    }
    return outcome;
}

// A CP932 history whose memo column holds ﾃｽ, which is also the UTF-8 of "½", on the lines
// before the first drawing dated in kanji, which UTF-8 cannot read.
std::string cp932WithUtf8LookingStart(int plainLines, int kanjiLines) {
    std::string bytes = "draw,date,n3,n4,memo\r\n";
    // n runs on through both loops, so the draw numbers stay consecutive: 3000 plain and 20 kanji
    // lines give drawings 1 to 3020.
    int n = 1;
    for (; n <= plainLines; ++n) {
        bytes += decimalText(n) + ",2020-01-01,123,4567," + cp932("ﾃｽﾄﾃｽﾄ") + "\r\n";
    }
    for (int k = 0; k < kanjiLines; ++k, ++n) {
        bytes += decimalText(n) + "," + cp932("2021年1月2日") + ",123,4567,\r\n";
    }
    return bytes;
}

TEST(TextDecoder, TheWholeInputDecidesTheEncoding) {
    // More than one 64 KiB piece reads as UTF-8 before the first kanji.
    const Outcome fooled = read(cp932WithUtf8LookingStart(3000, 20));
    // At 30 to 33 bytes a line, the 3000 plain lines come to about 98,000 bytes, so the first
    // kanji lies well past byte 65,536.
    EXPECT_EQ(fooled.drawings, 3020u) << fooled.firstReason;
    EXPECT_TRUE(fooled.lines.empty()) << fooled.firstReason;

    // A kanji on either side of the 64 KiB piece boundary, after lines that read as UTF-8.
    for (std::size_t offset = 65533; offset <= 65538; ++offset) {
        // Each kanji takes two bytes in CP932. Offset 65535 therefore splits 漢 across the
        // boundary, 65533 splits 字, and 65536 puts 漢 at the very start of the second piece.
        std::string bytes = "draw,date,n3,n4,memo\n";
        int n = 1;
        // Stops with 73 to 100 bytes still to fill. The head below takes 25 of them, so the
        // unsigned subtraction for the padding cannot wrap around.
        while (bytes.size() + 100 < offset) {
            bytes += decimalText(n++) + ",2020-01-01,123,4567," + cp932("ﾃｽ") + "\n";
        }
        const std::string head = decimalText(n++) + ",2020-01-01,123,4567,";
        bytes += head + std::string(offset - bytes.size() - head.size(), 'x');
        ASSERT_EQ(bytes.size(), offset);
        bytes += cp932("漢字") + "\n";
        bytes += decimalText(n) + "," + cp932("2021年1月2日") + ",123,4567,\n";
        const Outcome outcome = read(bytes);
        // n is not raised after the last line, so it equals the number of lines below the header.
        EXPECT_EQ(outcome.drawings, static_cast<std::size_t>(n)) << offset;
        EXPECT_TRUE(outcome.lines.empty()) << offset << ": " << outcome.firstReason;
    }
}

TEST(TextDecoder, ABadSequenceInUtf8IsRefusedAtItsLineNotReadAsCp932) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<int> lines;
        std::string reason;
    } cases[] = {
        {"overlong sequence in an unused column",
         "回号,抽選日,ナンバーズ3,ナンバーズ4,備考\n1,2020年1月2日,123,4567,メモ\n"
         "2,2020年1月3日,123,4567,\xC0\xAF\n3,2020年1月4日,123,4567,\n",
         {3},
         kUtf8Refusal},
        {"CP932 with a byte that is no character",
         cp932("回号,日付,ナンバーズ３,ナンバーズ４\n1,2020年1月2日,123,4567\n") +
             "2,2020-01-03,123,4567\xFF\n",
         {3},
         kUtf8Refusal},
        {"UTF-16 without a byte order mark",
         test::encodedText("draw,n3,n4\r\n1,123,4567\r\n", "UTF-16LE"),
         {0},
         "BOM"},
        {"UTF-16 BE without a byte order mark",
         test::encodedText("draw,n3,n4\r\n1,123,4567\r\n", "UTF-16BE"),
         {0},
         "BOM"},
        {"a UTF-8 mark over CP932",
         "\xEF\xBB\xBF" + cp932("回号,日付,ナンバーズ３,ナンバーズ４\n1,2020年1月2日,123,4567\n"),
         {0},
         "1行目が UTF-8 ではありません"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = read(c.bytes);
        // The valid drawings around the bad line are not kept either: a refusal leaves no drawings
        // at all.
        EXPECT_EQ(outcome.drawings, 0u) << c.name;
        EXPECT_EQ(outcome.lines, c.lines) << c.name << ": " << outcome.firstReason;
        EXPECT_NE(outcome.firstReason.find(c.reason), std::string::npos)
            << c.name << ": " << outcome.firstReason;
    }
}

// The limit counts the bytes of the line as the file holds them, without the line end.
TEST(TextDecoder, TheLineLimitCountsTheFilesOwnBytes) {
    const std::string start = "1,123,4567,";
    // bytes must be at least the 11 characters of start, or the unsigned difference wraps to a
    // huge length.
    const auto line = [&](std::size_t bytes) {
        return start + std::string(bytes - start.size(), 'x');
    };
    const std::string kanji = cp932("漢");  // 2 bytes here, 3 in UTF-8
    std::string cp932Line = start;
    // Ends at exactly 411 bytes: 11 of start and 200 kanji of 2 bytes. In UTF-8 the same line
    // would be 11 + 600 = 611 bytes, over the limit, so counting after conversion would refuse it.
    while (cp932Line.size() + kanji.size() <= 411) {
        cp932Line += kanji;
    }
    const std::string utf16Header = test::encodedText("draw,n3,n4,memo\r\n", "UTF-16LE");
    // UTF-16 spends two bytes on each of these characters, so line(256) is 512 bytes and line(519)
    // is 1038.
    const struct {
        const char* name;
        std::string bytes;
        bool taken;
    } cases[] = {
        {"512 bytes", "draw,n3,n4,memo\n" + line(512) + "\n", true},
        {"512 bytes and CRLF", "draw,n3,n4,memo\r\n" + line(512) + "\r\n", true},
        {"512 bytes at the end", "draw,n3,n4,memo\n" + line(512), true},
        {"513 bytes", "draw,n3,n4,memo\n" + line(513) + "\n", false},
        {"CP932 of 411 bytes, longer in UTF-8", cp932("回号,n3,n4,memo\r\n") + cp932Line + "\r\n",
         true},
        {"UTF-16 of 512 bytes",
         "\xFF\xFE" + utf16Header + test::encodedText(line(256) + "\r\n", "UTF-16LE"), true},
        {"UTF-16 of 1038 bytes",
         "\xFF\xFE" + utf16Header + test::encodedText(line(519) + "\r\n", "UTF-16LE"), false},
    };
    for (const auto& c : cases) {
        const Outcome outcome = read(c.bytes);
        EXPECT_EQ(outcome.drawings, c.taken ? 1u : 0u) << c.name << ": " << outcome.firstReason;
        if (!c.taken) {
            EXPECT_EQ(outcome.lines, std::vector<int>{2}) << c.name;
            EXPECT_NE(outcome.firstReason.find("512バイト"), std::string::npos) << c.name;
        }
    }
}

TEST(TextDecoder, AHeaderBelowTheSearchedLinesIsNamedSo) {
    const Outcome outcome = read("a\nb\nc\nd\ne\nf\ndraw,n3,n4\n1,123,4567\n");
    ASSERT_FALSE(outcome.lines.empty());
    EXPECT_EQ(outcome.lines.front(), 1);
    EXPECT_NE(outcome.firstReason.find("先頭の5行"), std::string::npos) << outcome.firstReason;
    EXPECT_EQ(read("a\nb\nc\nd\ndraw,n3,n4\n1,123,4567\n").drawings, 1u);
}

}  // namespace
}  // namespace tevora
