#include "store/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tevora {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    // Collect the longest prefix that forms a number, then let from_chars convert exactly that.
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // from_chars takes no plus sign.
        if (text[i] == '-') {
            number += '-';
        }
        ++i;
    }
    // The magnitude: the value lies in [10^(scale - 1), 10^scale). It tells huge from tiny when
    // the value is out of range, for then from_chars leaves it unset.
    long long scale = 0;
    bool significant = false;
    bool anyDigit = false;
    while (i < text.size() && isDigit(text[i])) {
        significant = significant || text[i] != '0';
        if (significant) {
            ++scale;
        }
        number += text[i++];
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        std::string fraction = ".";
        std::size_t j = i + 1;
        while (j < text.size() && isDigit(text[j])) {
            if (!significant) {
                significant = text[j] != '0';
                scale -= significant ? 0 : 1;
            }
            fraction += text[j++];
        }
        if (anyDigit || fraction.size() > 1) {
            anyDigit = anyDigit || fraction.size() > 1;
            number += fraction;
            i = j;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            exponent += text[j++];
        }
        // Far beyond any double and any text's digit count; saturating keeps the sum exact in
        // sign.
        constexpr long long kExponentCap = 1'000'000'000'000'000LL;
        long long exponentValue = 0;
        bool expDigit = false;
        while (j < text.size() && isDigit(text[j])) {
            exponentValue = std::min(kExponentCap, exponentValue * 10 + (text[j] - '0'));
            exponent += text[j++];
            expDigit = true;
        }
        if (expDigit) {
            number += exponent;
            scale += negativeExponent ? -exponentValue : exponentValue;
        }
    }
    // from_chars is locale-independent, and rounds to nearest as strtod in the C locale does.
    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Out of range is beyond the largest double (scale 309 or more) or below half the
        // smallest (scale -323 or less): infinity, which callers refuse, or zero of the number's
        // sign, as strtod gives.
        const bool negative = number.front() == '-';
        if (!significant || scale <= 0) {
            return negative ? -0.0 : 0.0;
        }
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return value;
}

std::optional<int16_t> roundToInt16(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // nearbyint follows the default rounding mode, which is to nearest with ties to even.
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<int16_t>::min() ||
        rounded > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(rounded);
}

std::optional<int16_t> numberBoxValue(std::string_view text) {
    return roundToInt16(leadingNumber(text));
}

std::string decimalText(long long value) {
    return std::to_string(value);
}

}  // namespace tevora
