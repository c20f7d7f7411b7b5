#pragma once

#include <span>
#include <vector>

namespace tevora {

// Holm's step-down adjustment of p-values, in their order: the i-th smallest becomes the largest
// of (m - j + 1) x p(j) over j <= i, at most 1. Rejecting where the adjusted value is at most
// alpha keeps the chance of any false rejection among the m at most alpha.
std::vector<double> holmAdjusted(std::span<const double> pValues);

}  // namespace tevora
