/*
 * Holds the number reader to the exact bits that strtod gives. The first two tests send whole
 * texts through expectSameAsStrtod, which parses each with leadingNumber and with the library:
 * first picked cases around rounding limits, then random ones. The last test calls decimalToDouble
 * directly with bare digits and a power of ten.
 */
#include "store/decimal_parse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "store/numbers.h"

namespace tevora {
namespace {

// The library's reader in the C locale (the test never changes the locale) is the reference; the
// core's own reader must give the same bits on every input.
void expectSameAsStrtod(const std::string& text, const std::string& name) {
    const double expected = std::strtod(text.c_str(), nullptr);
    const double actual = leadingNumber(text);
    // Comparing bits is stricter than comparing values, since 0.0 == -0.0 would pass. The message
    // cuts the text at 80 characters because some cases run past 900.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
        << name << ": " << text.substr(0, 80) << " gives " << actual << ", strtod " << expected;
}

TEST(DecimalToDouble, HardRoundingsMatchStrtod) {
    // Long enough to push the deciding digit past 800 places. 9007199254740993 lies halfway
    // between two doubles: followed by these zeros it goes to the even ...992, but with a 1 after
    // them it must go up to ...994. The zeros can also cancel against the exponent: "0." + zeros +
    // "123e900" is 0.123.
    const std::string zeros(900, '0');
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"2^53 + 1 ties to even, down", "9007199254740993"},
        {"2^53 + 3 ties to even, up", "9007199254740995"},
        {"just above a tie", "9007199254740993.0000000000000000000001"},
        {"a tie decided past 800 digits", "9007199254740993." + zeros + "1"},
        {"a tie that stays a tie past 800 digits", "9007199254740993." + zeros},
        {"largest subnormal", "2.2250738585072009e-308"},
        {"smallest normal", "2.2250738585072014e-308"},
        {"between them", "2.2250738585072011e-308"},
        {"below half the smallest subnormal", "2.4703282292062327e-324"},
        {"above half the smallest subnormal", "2.4703282292062328e-324"},
        {"largest double", "1.7976931348623157e308"},
        {"rounds down to the largest double", "1.7976931348623158e308"},
        {"halfway to overflow", "1.797693134862315807937289714053e308"},
        {"just below halfway to overflow", "1.797693134862315807937289714052e308"},
        {"0.1", "0.1"},
        {"long fraction", "0.1000000000000000055511151231257827021181583404541015625"},
        {"many digits, big exponent", "123456789012345678901234567890e250"},
        {"many digits, small exponent", "123456789012345678901234567890e-330"},
        {"fast path limit", "123456789012345e22"},
        {"just past the fast path", "1234567890123456e-23"},
        {"leading zeros in a long fraction", "0." + zeros + "123e900"},
        {"long integer", "1" + zeros + "e-850"},
    };
    for (const auto& c : cases) {
        expectSameAsStrtod(c.text, c.name);
    }
}

TEST(DecimalToDouble, RandomTextsMatchStrtod) {
    // The fixed seed makes a failure repeatable with the same library.
    std::mt19937_64 random(20261220);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 40);
    // With up to 40 digits in front, this range reaches both ends: one digit with e330 overflows,
    // and one with e-360 falls to zero.
    std::uniform_int_distribution<int> exponent(-360, 330);
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            text += static_cast<char>('0' + digit(random));
        }
        text += "e" + std::to_string(exponent(random));
        expectSameAsStrtod(text, "random digits");
        // Next to a double, where the rounding is closest to a tie.
        const double value = std::bit_cast<double>(random() & 0x7FEF'FFFF'FFFF'FFFFULL);
        // The mask clears the sign and the lowest exponent bit, so the exponent can't be all ones
        // and value is neither infinite nor NaN. The longer format below needs at most 47
        // characters, which fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        expectSameAsStrtod(buffer, "a double's 17 digits");
        std::snprintf(buffer, sizeof buffer, "%.40e", value);
        expectSameAsStrtod(buffer, "a double's 41 digits");
    }
}

TEST(DecimalToDouble, TakesDigitsAndAPowerOfTen) {
    // The result is digits * 10^power, so "125" with -3 is 0.125. No digits, or just zeros, give 0
    // whatever the power.
    EXPECT_EQ(decimalToDouble("", 5), 0.0);
    EXPECT_EQ(decimalToDouble("000", -5), 0.0);
    EXPECT_EQ(decimalToDouble("125", -3), 0.125);
    EXPECT_EQ(decimalToDouble("1", 400), std::numeric_limits<double>::infinity());
    EXPECT_EQ(decimalToDouble("1", -400), 0.0);
}

}  // namespace
}  // namespace tevora
