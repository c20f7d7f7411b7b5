#pragma once

#include <string_view>

namespace tevora {

// The double nearest to a decimal number, halves to even, as strtod in the C locale gives it:
// digits is the significand without its point (ASCII digits only, leading zeros allowed, may be
// empty for zero), exponent the power of ten it is scaled by. Beyond the largest double it is
// infinity; below half the smallest, zero. The sign is the caller's. Written out here rather than
// left to the library so the result is the same wherever the core runs.
double decimalToDouble(std::string_view digits, long long exponent);

}  // namespace tevora
