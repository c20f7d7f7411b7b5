/*
 * Pins the byte layout of the drawing and prediction records: a sample is encoded, values are read
 * at fixed offsets, and decoding must give the sample back. A changed offset here means that files
 * already written would be read wrongly. The other tests cover the text forms around the records:
 * the three-character drawing number, the digits with their leading zeros, and the number typed
 * into a range box.
 */
#include <gtest/gtest.h>

#include "store/draw_record.h"
#include "store/prediction_record.h"
#include "support/history_builder.h"

namespace tevora {
namespace {

TEST(DrawRecordCodec, WritesTheDocumentedLayout) {
    DrawRecord r = test::historyFrom({"505 1234"})[0];
    r.drawNo = drawNoText("57");
    r.n4Trans = {-1, 300, 0, 9};
    const DrawRecordBytes bytes = encodeDrawRecord(r);

    EXPECT_EQ(bytes[0], '5');
    EXPECT_EQ(bytes[1], '7');
    EXPECT_EQ(bytes[2], ' ');
    // Values take two bytes, low byte first, so neighbouring fields lie two offsets apart.
    auto at = [&](int offset) { return bytes[offset] | (bytes[offset + 1] << 8); };
    EXPECT_EQ(at(3), 5);        // n3Digit hundreds
    EXPECT_EQ(at(7), 5);        // n3Digit ones
    EXPECT_EQ(at(9), 5);        // n3Code hundreds
    EXPECT_EQ(at(11), 0);       // n3Code tens
    EXPECT_EQ(at(21), 1);       // n4Digit thousands
    EXPECT_EQ(at(29), 3);       // n4Code thousands
    EXPECT_EQ(at(31), 8);       // n4Code hundreds
    // -1 is stored in two's complement, so both of its bytes are 0xFF.
    EXPECT_EQ(at(37), 0xFFFF);  // n4Trans thousands, -1
    EXPECT_EQ(at(39), 300);
    EXPECT_EQ(at(45), 1);  // n3Odd hundreds
    EXPECT_EQ(at(47), 0);
    EXPECT_EQ(at(51), 1);  // n3High hundreds
    EXPECT_EQ(at(57), 1);  // n4Odd thousands
    EXPECT_EQ(at(71), 0);  // n4High ones (4)
    EXPECT_EQ(decodeDrawRecord(bytes), r);
}

TEST(DrawNoText, IsLeftAlignedPaddedAndCut) {
    EXPECT_EQ(drawNoText("57"), (DrawNoText{'5', '7', ' '}));
    // A longer number keeps its first three characters, so 1000 and 100 give the same text.
    EXPECT_EQ(drawNoText("1000"), (DrawNoText{'1', '0', '0'}));
    EXPECT_EQ(drawNoText(""), (DrawNoText{' ', ' ', ' '}));
}

// Readable and drawNo answer different questions: a blank box is readable but has no number, while
// 0, -3 and a number too long to hold stay readable, so that a range check can refuse them. The
// 21-digit text becomes kMaxDrawNo + 1 instead of overflowing.
TEST(RangeBoxValue, ReadsWhatTheCommandLineReads) {
    const struct {
        const char* name;
        const char* text;
        bool readable;
        std::optional<int> drawNo;
    } cases[] = {
        {"empty box is the default end", "", true, std::nullopt},
        {"spaces only", "  \t", true, std::nullopt},
        {"a drawing", "7105", true, 7105},
        {"spaces around", " 14 ", true, 14},
        {"zero is a number for the range check", "0", true, 0},
        {"negative", "-3", true, -3},
        {"longer than any drawing", "123456789012345678901", true, kMaxDrawNo + 1},
        {"letters", "abc", false, std::nullopt},
        {"trailing letters", "12a", false, std::nullopt},
        {"a lone minus", "-", false, std::nullopt},
        {"full-width digits", "\xef\xbc\x91\xef\xbc\x92", false, std::nullopt},
        {"a decimal point", "1.5", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const RangeBoxValue v = rangeBoxValue(c.text);
        EXPECT_EQ(v.readable, c.readable) << c.name;
        EXPECT_EQ(v.drawNo, c.drawNo) << c.name;
    }
}

TEST(DigitText, ShowsEveryDigitHighestFirst) {
    const DrawRecord r = test::historyFrom({"073 4509"})[0];
    EXPECT_EQ(n3DigitText(r), "073");
    EXPECT_EQ(n4DigitText(r), "4509");
    EXPECT_EQ(n3DigitText(DrawRecord{}), "000");
}

TEST(PredictionRecordCodec, WritesTheDocumentedLayout) {
    PredictionSet set{};
    for (int i = 0; i < 28; ++i) {
        set[i] = static_cast<char>('0' + i % 10);
    }
    const PredictionRecord r = storedPredictionRecord(58, set, {1, 2, 3, 4, 5, 6, 7});
    const PredictionRecordBytes bytes = encodePredictionRecord(r);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "58 ");
    EXPECT_EQ(bytes[3], '0');
    // The candidates start at offset 3, so the last one, index 27, lies at 30 and holds 27 % 10 =
    // 7.
    EXPECT_EQ(bytes[30], '7');
    auto at = [&](int offset) { return bytes[offset] | (bytes[offset + 1] << 8); };
    // The seven values given fill every other slot with zeros between: 1 at offset 31, 0 at 33, 2
    // at 35, up to the last 0 at 57.
    const int expected[14] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0};
    for (int v = 0; v < 14; ++v) {
        EXPECT_EQ(at(31 + 2 * v), expected[v]) << "value " << v + 1;
    }
    EXPECT_EQ(decodePredictionRecord(bytes), r);
}

TEST(PredictionRecordCodec, ResetRecordHoldsDashesAndTens) {
    const PredictionRecordBytes bytes = encodePredictionRecord(resetPredictionRecord(58));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "58 ");
    EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 31), std::string(28, '-'));
    for (int v = 0; v < 14; ++v) {
        EXPECT_EQ(bytes[31 + 2 * v], 10);
        EXPECT_EQ(bytes[32 + 2 * v], 0);
    }
}

}  // namespace
}  // namespace tevora
