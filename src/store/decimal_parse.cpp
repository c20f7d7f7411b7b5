/*
 * Converts a string of decimal digits times a power of ten to the nearest double, ties going to
 * the even neighbour. Zeros at both ends are stripped first and values far outside the double
 * range are answered at once. Short inputs then take one floating-point operation; the rest become
 * a fraction of two BigNumbers, divided bit by bit into a 64-bit quotient that roundQuotient
 * rounds. The digits must all be '0' to '9', as nothing here checks them.
 */
#include "store/decimal_parse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tevora {

namespace {

// Enough significant digits to decide every rounding: a point halfway between two doubles has
// at most 767 of them, so digits past these only tell whether the rest is zero.
constexpr std::size_t kKeptDigits = 800;

// A non-negative integer in 32-bit limbs, lowest first: just what the exact conversion needs.
class BigNumber {
  public:
    // Zero is held as no limbs at all, and the top limb is never zero. compare, bitLength and
    // isZero depend on this.
    explicit BigNumber(std::uint32_t value = 0) {
        if (value != 0) {
            limbs_.push_back(value);
        }
    }

    void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            // Cannot overflow: the largest limb times the largest factor plus a 32-bit carry is
            // still below 2^64. On an empty number the loop is skipped and the addend becomes the
            // first limb.
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        }
    }

    void multiplyByPowerOfTen(long long power) {
        // 10^9 is the largest power of ten that fits a limb, so 10^25 takes two rounds here and a
        // last factor of 10^7.
        for (; power >= 9; power -= 9) {
            multiplyAdd(1'000'000'000U, 0);
        }
        std::uint32_t rest = 1;
        for (; power > 0; --power) {
            rest *= 10;
        }
        multiplyAdd(rest, 0);
    }

    void shiftLeft(long long bits) {
        if (limbs_.empty() || bits <= 0) {
            return;
        }
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = static_cast<int>(bits % 32);
        // A part of 0 must skip this, because the shift by 32 - part would then be undefined.
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) {
                limbs_.push_back(carry);
            }
        }
        limbs_.insert(limbs_.begin(), whole, 0U);
    }

    void shiftRightOne() {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0U;
            limbs_[i] = (limbs_[i] >> 1) | high;
        }
        trim();
    }

    void subtract(const BigNumber& other) {  // other <= *this
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference =
                std::int64_t{limbs_[i]} - borrow - (i < other.limbs_.size() ? other.limbs_[i] : 0);
            borrow = difference < 0 ? 1 : 0;
            // A negative difference borrows 2^32 from the next limb. With other <= *this no borrow
            // is left after the top limb.
            limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        trim();
    }

    int compare(const BigNumber& other) const {
        // With no leading zero limbs, the number with more limbs is the larger.
        if (limbs_.size() != other.limbs_.size()) {
            return limbs_.size() < other.limbs_.size() ? -1 : 1;
        }
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            if (limbs_[i] != other.limbs_[i]) {
                return limbs_[i] < other.limbs_[i] ? -1 : 1;
            }
        }
        return 0;
    }

    long long bitLength() const {
        if (limbs_.empty()) {
            return 0;
        }
        long long bits = static_cast<long long>(limbs_.size() - 1) * 32;
        for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) {
            ++bits;
        }
        return bits;
    }

    bool isZero() const { return limbs_.empty(); }

  private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

    std::vector<std::uint32_t> limbs_;
};

BigNumber integerOf(std::string_view digits) {
    BigNumber value;
    std::size_t i = 0;
    while (i < digits.size()) {
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        // Nine digits fit one limb, and scale follows the digits really taken: 12345678901 is read
        // as 123456789, then times 100 plus 1.
        for (int k = 0; k < 9 && i < digits.size(); ++k, ++i) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
            scale *= 10;
        }
        value.multiplyAdd(scale, chunk);
    }
    return value;
}

// quotient * 2^-shift is numerator / denominator cut to 62..64 bits; inexact tells a nonzero rest.
double roundQuotient(std::uint64_t quotient, long long shift, bool inexact) {
    int length = 0;
    for (std::uint64_t q = quotient; q != 0; q >>= 1) {
        ++length;
    }
    // The weight of the last bit the double keeps: 53 bits, or fewer below the normal range.
    const long long exponent = length - 1 - shift;
    // -1074 is the exponent of the smallest subnormal, so tiny values keep fewer bits instead of
    // being rounded twice.
    const long long unit = std::max<long long>(exponent - 52, -1074);
    const long long dropped = unit + shift;  // bits of the quotient below that unit
    // The quotient is below 2^64, so here the value is less than half a unit and rounds to zero.
    if (dropped > 64) {
        return 0.0;
    }
    // Shifting a 64-bit value by 64 is undefined, hence the separate case: nothing is kept and the
    // whole quotient is the rest.
    std::uint64_t kept = dropped == 64 ? 0 : quotient >> dropped;
    const std::uint64_t rest =
        dropped == 64 ? quotient : quotient & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    // A rest of exactly half is a true tie only if the division left no remainder; otherwise the
    // value lies above half and goes up. For 1e23, dropped is 11, the rest is exactly 1024 and
    // kept is even, so it stays and the result is the double just below 1e23.
    if (rest > half || (rest == half && (inexact || (kept & 1) != 0))) {
        ++kept;
    }
    // kept may have been rounded up to 2^53, which a double still holds exactly. A result beyond
    // the largest double becomes infinity here.
    return std::ldexp(static_cast<double>(kept), static_cast<int>(unit));
}

}  // namespace

double decimalToDouble(std::string_view digits, long long exponent) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        return 0.0;
    }
    digits.remove_prefix(first);
    const std::size_t last = digits.find_last_not_of('0');
    // Trailing zeros move into the exponent: 12300 with exponent -2 becomes 123 with exponent 0.
    exponent += static_cast<long long>(digits.size() - last - 1);
    digits = digits.substr(0, last + 1);

    const auto count = static_cast<long long>(digits.size());
    // The value lies in [10^(count - 1 + exponent), 10^(count + exponent)).
    if (count - 1 + exponent >= 309) {
        return std::numeric_limits<double>::infinity();
    }
    // Such a value is below 10^-324, less than half the smallest subnormal.
    if (count + exponent <= -324) {
        return 0.0;
    }

    // Declared outside the if because digits may go on pointing into it until the end.
    std::string kept;
    if (digits.size() > kKeptDigits) {
        // The last digit kept is nonzero, so what follows is not: one more digit says so.
        kept.assign(digits.substr(0, kKeptDigits));
        kept += '1';
        exponent += count - static_cast<long long>(kept.size());
        digits = kept;
    }

    // Both the significand and the power of ten exact in a double: one rounding, the right one.
    static constexpr std::array<double, 23> kExactPowers = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
        std::uint64_t significand = 0;
        for (char c : digits) {
            significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
        }
        const auto value = static_cast<double>(significand);
        const double power = kExactPowers[static_cast<std::size_t>(std::llabs(exponent))];
        // Negative exponents divide, since 10^-2 has no exact double while 10^2 has: 123 with
        // exponent -2 is 123 / 100.
        return exponent >= 0 ? value * power : value / power;
    }

    BigNumber numerator = integerOf(digits);
    BigNumber denominator(1);
    if (exponent >= 0) {
        numerator.multiplyByPowerOfTen(exponent);
    } else {
        denominator.multiplyByPowerOfTen(-exponent);
    }
    // Scale so the quotient has 63 or 64 bits.
    const long long shift = 63 - numerator.bitLength() + denominator.bitLength();
    if (shift > 0) {
        numerator.shiftLeft(shift);
    } else {
        denominator.shiftLeft(-shift);
    }
    std::uint64_t quotient = 0;
    // The denominator starts 63 places up and moves down one per step, so at each step it equals
    // the divisor times 2^bit, and whatever can be subtracted sets that bit.
    denominator.shiftLeft(63);
    for (int bit = 63; bit >= 0; --bit) {
        if (numerator.compare(denominator) >= 0) {
            numerator.subtract(denominator);
            quotient |= std::uint64_t{1} << bit;
        }
        denominator.shiftRightOne();
    }
    // What is left of the numerator is the remainder, needed to tell a tie from a value just above
    // it.
    return roundQuotient(quotient, shift, !numerator.isZero());
}

}  // namespace tevora
