#include "store/numbers.h"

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
    // Collect the longest prefix that forms a number, then let strtod convert exactly that.
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // from_chars takes no plus sign.
        if (text[i] == '-') {
            number += '-';
        }
        ++i;
    }
    bool anyDigit = false;
    while (i < text.size() && isDigit(text[i])) {
        number += text[i++];
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        std::string fraction = ".";
        std::size_t j = i + 1;
        while (j < text.size() && isDigit(text[j])) {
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
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponent += text[j++];
        }
        bool expDigit = false;
        while (j < text.size() && isDigit(text[j])) {
            exponent += text[j++];
            expDigit = true;
        }
        if (expDigit) {
            number += exponent;
        }
    }
    // from_chars is locale-independent; out of range gives infinity, which callers refuse.
    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        const bool negative = number.front() == '-';
        const bool tiny = number.find_first_of("123456789") != std::string::npos &&
                          number.find("e-") != std::string::npos;
        if (tiny) {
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
