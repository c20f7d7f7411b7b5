#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "store/draw_facts.h"

namespace tevora {

// The largest payout of each field that any drawing has paid, in the order of payoutFieldNames():
// an amount above it is more likely a typing slip than a prize, and is asked about first.
const std::array<long long, kPayoutFields>& largestPaidPayouts();

// A date set apart from the draw calendar by more than this many days is asked about first.
inline constexpr int kCalendarSlackDays = 7;

struct FactsValueFinding {
    int drawNo = 0;
    std::string reason;  // Japanese
    int against = 0;     // the drawing whose date an out-of-order one conflicts with
};

// What new dates and payouts would make of the facts. A fault refuses them: a date out of order
// with a neighbour's, both named. A doubt asks first: a date far from the calendar's, counted on
// from the drawing dated before it, or a payout above the largest ever paid.
struct FactsValueReview {
    std::vector<FactsValueFinding> faults;
    std::vector<FactsValueFinding> doubts;
};

// Reviews the drawings changed (their numbers, in any order) as they stand in after against the
// facts as they were before; what was already so before is not held against the entry.
FactsValueReview reviewFactValues(const DrawFacts& before, const DrawFacts& after,
                                  std::span<const int> changed);

}  // namespace tevora
