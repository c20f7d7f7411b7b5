#include "store/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "store/decimal_parse.h"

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
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The longest prefix that forms a number: its digits without the point, and the power of ten
    // that scales them.
    std::string digits;
    long long exponent = 0;
    while (i < text.size() && isDigit(text[i])) {
        digits += text[i++];
    }
    const bool integerDigits = !digits.empty();
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < text.size() && isDigit(text[j])) {
            digits += text[j++];
            --exponent;
        }
        if (integerDigits || j > i + 1) {
            i = j;
        }
    }
    if (digits.empty()) {
        return 0.0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j++] == '-';
        }
        // Far beyond any double and any text's digit count; saturating keeps the sum exact in
        // sign.
        constexpr long long kExponentCap = 1'000'000'000'000'000LL;
        long long exponentValue = 0;
        bool expDigit = false;
        while (j < text.size() && isDigit(text[j])) {
            exponentValue = std::min(kExponentCap, exponentValue * 10 + (text[j] - '0'));
            ++j;
            expDigit = true;
        }
        if (expDigit) {
            exponent += negativeExponent ? -exponentValue : exponentValue;
        }
    }
    const double magnitude = decimalToDouble(digits, exponent);
    return negative ? -magnitude : magnitude;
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

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace tevora
