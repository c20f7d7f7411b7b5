/*
 * Pins down how typed text becomes a 16-bit integer. leadingNumber reads the longest number at the
 * start of the text as a double, and roundToInt16 rounds a double half to even and gives no value
 * when the result does not fit. numberBoxValue is checked on text, so its results show the two
 * rules combined: 13.5 gives 14 and 9e9 gives nothing. nearestEven applies the same rounding but
 * stays in double.
 */
#include "store/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tevora {
namespace {

struct LeadingCase {
    const char* name;
    std::string text;
    double value;
};

// Long enough to push the digits past the range of double, whose largest value is about 1.8e308,
// while an exponent can bring the number back.
const std::string k400Zeros(400, '0');
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(LeadingNumber, TakesTheLongestNumberAtTheStart) {
    // An exponent counts as part of the number when digits follow it, so 3e reads as 3 and 1e3 as
    // 1000; text with no leading number gives 0.
    const LeadingCase cases[] = {
        {"empty", "", 0.0},
        {"plain", "57", 57.0},
        {"leading spaces", "  42", 42.0},
        {"sign", "-7", -7.0},
        {"plus", "+8", 8.0},
        {"fraction", "12.5", 12.5},
        {"bare fraction", ".5", 0.5},
        {"trailing text", "123abc", 123.0},
        {"exponent", "1e3", 1000.0},
        {"exponent without digits", "3e", 3.0},
        {"no number", "abc", 0.0},
        {"stars", "***", 0.0},
        {"full-width digits are not digits", "\xEF\xBC\x91", 0.0},
        {"sign alone", "-", 0.0},
        {"dot alone", ".", 0.0},
        {"minus zero", "-0", -0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.name;
        // EXPECT_DOUBLE_EQ takes 0.0 and -0.0 as equal, so the sign is compared separately.
        EXPECT_EQ(std::signbit(leadingNumber(c.text)), std::signbit(c.value)) << c.name;
    }
}

TEST(LeadingNumber, BeyondTheRangeOfDoubleGivesInfinityOrZeroByMagnitude) {
    // Digits and exponent have to be weighed together: 1 with 400 zeros and e-400 is exactly 1,
    // though the digits alone would overflow to infinity.
    const LeadingCase cases[] = {
        {"1e399 written with a negative exponent", "1" + k400Zeros + "e-1", kInfinity},
        {"-1e399", "-1" + k400Zeros + "e-1", -kInfinity},
        {"1e-401 written without an exponent", "0." + k400Zeros + "1", 0.0},
        {"-1e-401 keeps its sign", "-0." + k400Zeros + "1", -0.0},
        {"huge exponent", "1e999", kInfinity},
        {"tiny exponent", "1e-999", 0.0},
        {"minus tiny", "-1e-999", -0.0},
        {"exponent beyond 64 bits", "2e99999999999999999999999", kInfinity},
        {"negative exponent beyond 64 bits", "2e-99999999999999999999999", 0.0},
        {"zero with a huge exponent", "0e99999999999999999999999", 0.0},
        {"long digits that come back in range", "0." + k400Zeros + "1e401", 1.0},
        {"long integer that comes back in range", "1" + k400Zeros + "e-400", 1.0},
        {"largest double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"smallest subnormal", "4.9406564584124654e-324",
         std::numeric_limits<double>::denorm_min()},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.name;
        EXPECT_EQ(std::signbit(leadingNumber(c.text)), std::signbit(c.value)) << c.name;
    }
}

TEST(RoundToInt16, RoundsHalvesToEvenAndRefusesWhatDoesNotFit) {
    struct Case {
        const char* name;
        double value;
        std::optional<int16_t> expected;
    };
    // The range is judged after rounding: 32767.5 goes to the even 32768 and is refused, while
    // -32768.5 goes to the even -32768 and fits.
    const Case cases[] = {
        {"12.5 to even 12", 12.5, 12},
        {"13.5 to even 14", 13.5, 14},
        {"-0.5 to 0", -0.5, 0},
        {"-1.5 to -2", -1.5, -2},
        {"just below half", 2.4999999, 2},
        {"largest", 32767.0, 32767},
        {"32767.5 rounds to 32768", 32767.5, std::nullopt},
        {"smallest", -32768.0, -32768},
        {"-32768.5 rounds to even -32768", -32768.5, -32768},
        {"too small", -32769.0, std::nullopt},
        {"infinity", std::numeric_limits<double>::infinity(), std::nullopt},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundToInt16(c.value), c.expected) << c.name;
    }
}

TEST(NearestEven, RoundsHalvesToEven) {
    struct Case {
        double value;
        double rounded;
    };
    // The -0.0 row accepts either sign of zero, as the two compare equal.
    const Case cases[] = {{2.5, 2.0},  {3.5, 4.0},        {-2.5, -2.0},  {-3.5, -4.0},
                          {0.49, 0.0}, {0.51, 1.0},       {-0.51, -1.0}, {219.6, 220.0},
                          {-0.0, 0.0}, {32767.4, 32767.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(nearestEven(c.value), c.rounded) << c.value;
    }
}

TEST(NumberBoxValue, ReadsTheLeadingNumberAsA16BitInteger) {
    EXPECT_EQ(numberBoxValue("12.5"), 12);
    EXPECT_EQ(numberBoxValue("13.5"), 14);
    EXPECT_EQ(numberBoxValue(""), 0);
    EXPECT_EQ(numberBoxValue("9e9"), std::nullopt);
    EXPECT_EQ(numberBoxValue("1e-999"), 0);
    EXPECT_EQ(numberBoxValue("1e999"), std::nullopt);
    EXPECT_EQ(numberBoxValue("1" + k400Zeros + "e-1"), std::nullopt);
    EXPECT_EQ(numberBoxValue("0." + k400Zeros + "1"), 0);
}

}  // namespace
}  // namespace tevora
