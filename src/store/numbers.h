#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tevora {

// The leading decimal number of a text: optional leading spaces, a sign, digits, a fraction and
// an exponent, read as strtod in the C locale reads it (beyond the range of double, infinity or
// a zero of the number's sign). A text that does not begin with a number gives 0.
double leadingNumber(std::string_view text);

// Rounds to the nearest integer, halves to even. Empty when the result does not fit 16 bits
// (or the value is not finite).
std::optional<int16_t> roundToInt16(double value);

// The nearest integer, halves to even, for |x| < 2^51: adding 1.5 * 2^52 leaves no bits below
// the units, so the hardware's rounding of the sum is the rule. Inline for loops that round at
// every step.
inline double nearestEven(double x) {
    constexpr double kShift = 6755399441055744.0;
    return (x + kShift) - kShift;
}

// A running sum after one more term, rounded to the nearest integer, halves to even.
inline double addRounded(double sum, double term) {
    return nearestEven(sum + term);
}

// A whole number narrowed to 16 bits; empty when it does not fit.
inline std::optional<int16_t> toInt16(long long value) {
    if (value < std::numeric_limits<int16_t>::min() ||
        value > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(value);
}

// The value of a number box: leadingNumber, then roundToInt16.
std::optional<int16_t> numberBoxValue(std::string_view text);

// Rounds a double to the nearest single-precision value; the only way the core narrows to float.
inline float toSingle(double value) {
    return static_cast<float>(value);
}

// Plain decimal text without a leading space.
std::string decimalText(long long value);

// value written by a printf format of one double ("%.2f", "%.4f%%"), as C writes it.
std::string formatted(const char* format, double value);

}  // namespace tevora
