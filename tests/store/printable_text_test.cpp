/*
 * Checks the filter that prepares text for display: control characters, invisible format
 * characters and bytes that are not valid UTF-8 become kUnprintable, and the rest passes through
 * unchanged. A table covers whole strings, then a loop runs all 256 single bytes.
 */
#include "store/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tevora {
namespace {

const std::string kR(kUnprintable);

TEST(PrintableText, ReplacesControlsAndBrokenUtf8AndKeepsTheRest) {
    // Broken UTF-8 costs one mark per byte, so the two bytes of a cut sequence give two. Some
    // literals are split because a hex escape would swallow a following a, b or 1, and \0 followed
    // by 2 would read as one octal escape.
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"digits and dashes", "123-4567 ----", "123-4567 ----"},
        {"Japanese and half-width kana", "予想 ﾅﾝﾊﾞｰｽﾞ３ 𠮷", "予想 ﾅﾝﾊﾞｰｽﾞ３ 𠮷"},
        {"escape sequence", "\x1B[2J12", kR + "[2J12"},
        {"bell, tab, newline, carriage return", "\a1\t2\n3\r", kR + "1" + kR + "2" + kR + "3" + kR},
        {"NUL inside",
         std::string("1\0"
                     "2",
                     3),
         "1" + kR + "2"},
        {"DEL", "1\x7F", "1" + kR},
        {"C1 controls as UTF-8",
         "\xC2\x80"
         "a\xC2\x9B"
         "b\xC2\x9F\xC2\xA0",
         kR + "a" + kR + "b" + kR + "\xC2\xA0"},
        {"raw C1 bytes",
         "\x9B"
         "1",
         kR + "1"},
        {"lone continuation and cut sequence", "\x80x\xE3\x81", kR + "x" + kR + kR},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", kR + kR + kR + kR + kR},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kR + kR + kR + kR},
        {"Shift_JIS of ナ", "\x83\x69", kR + "i"},
        // Each edge of every range of invisible format characters, and one beside each.
        {"byte order mark and zero widths", "1\uFEFF2\u200B3\u200F4\u200A5\u2010",
         "1" + kR + "2" + kR + "3" + kR + "4\u200A5\u2010"},
        {"direction marks", "\u202A7\u202E8\u20299\u202F", kR + "7" + kR + "8\u2029" + "9\u202F"},
        {"isolates", "\u20661\u20692\u2065\u206A", kR + "1" + kR + "2\u2065\u206A"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printableText(c.text), c.shown) << c.name;
    }
}

TEST(PrintableText, EveryByteAloneIsKeptOnlyWhenPrintableAscii) {
    // An int counter is needed, since an 8-bit one would wrap before reaching 256.
    for (int b = 0; b < 256; ++b) {
        const std::string text(1, static_cast<char>(b));
        // Bytes from 0x80 up cannot stand alone in UTF-8, so they are replaced too.
        const bool printable = b >= 0x20 && b < 0x7F;
        EXPECT_EQ(printableText(text), printable ? text : kR) << b;
    }
}

}  // namespace
}  // namespace tevora
