/*
 * Judges new dates and payouts by comparing the facts before and after a change. orderFaults scans
 * a whole set of facts for dates that run backwards; reviewFactValues runs it on both states and
 * keeps the faults the change brought in. A second pass over the new facts raises doubts,
 * measuring changed dates against a date counted on from an earlier drawing and changed payouts
 * against a fixed table. Nothing is modified here, and the caller decides what a fault or doubt
 * leads to.
 */
#include "exchange/facts_values.h"

#include <cstdlib>

#include "store/draw_calendar.h"
#include "store/numbers.h"

namespace tevora {

namespace {

// Beyond this many drawings from the last dated one, the calendar tells too little to doubt.
constexpr int kLongestCount = 400;

// A drawing past the end reads as 0, the same as one without a date, so lists of different lengths
// can be compared.
int dateOf(const DrawFacts& facts, std::size_t i) {
    return i < facts.drawings.size() ? facts.drawings[i].date : 0;
}

// The drawings whose date is earlier than that of a drawing before them, each with the later
// date before it and its drawing.
std::vector<FactsValueFinding> orderFaults(const DrawFacts& facts, std::vector<bool>* marked) {
    std::vector<FactsValueFinding> faults;
    int lastDate = 0;
    int lastDated = 0;
    for (std::size_t i = 0; i < facts.drawings.size(); ++i) {
        const int date = facts.drawings[i].date;
        if (date == 0) {
            continue;
        }
        const int drawNo = static_cast<int>(i) + 1;
        // Equal dates pass, since only a strictly earlier one is a fault. The latest date stays
        // the measure after a fault: with dates on days 1, 9, 5 and 6, drawings 3 and 4 are both
        // reported against drawing 2.
        if (date < lastDate) {
            faults.push_back({drawNo,
                              "第" + decimalText(drawNo) + "回の抽選日 " + isoDate(date) + " が第" +
                                  decimalText(lastDated) + "回の抽選日 " + isoDate(lastDate) +
                                  " より前です",
                              lastDated});
            if (marked != nullptr) {
                (*marked)[i] = true;
            }
        } else {
            lastDate = date;
            lastDated = drawNo;
        }
    }
    return faults;
}

// "9,000,000円": a payout as the entry shows it.
std::string amountText(long long yen) {
    std::string digits = decimalText(yen);
    // Commas go in from the right so that earlier positions stay valid: "9000000" has 7 digits, at
    // is 4 and then 1, giving "9,000,000". The signed type matters, because a text shorter than
    // three digits starts below zero and skips the loop.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits + "円";
}

}  // namespace

const std::array<long long, kPayoutFields>& largestPaidPayouts() {
    // From the payouts of drawings 1-7054.
    static constexpr std::array<long long, kPayoutFields> largest = {
        333'500, 111'100, 222'300, 55'500, 33'300, 2'717'700, 518'800, 1'472'000, 259'400,
    };
    return largest;
}

FactsValueReview reviewFactValues(const DrawFacts& before, const DrawFacts& after,
                                  std::span<const int> changed) {
    FactsValueReview review;
    // Indexed by drawing number, hence the extra element; numbers outside the facts are ignored.
    std::vector<bool> isChanged(after.drawings.size() + 1, false);
    for (const int n : changed) {
        if (n >= 1 && static_cast<std::size_t>(n) <= after.drawings.size()) {
            isChanged[static_cast<std::size_t>(n)] = true;
        }
    }
    std::vector<bool> wasOutOfOrder(before.drawings.size(), false);
    orderFaults(before, &wasOutOfOrder);
    for (FactsValueFinding& fault : orderFaults(after, nullptr)) {
        const auto i = static_cast<std::size_t>(fault.drawNo - 1);
        // An old fault is forgiven only while its drawing keeps the same date; a new date that is
        // still out of order is reported. Faults on unchanged drawings count too, because a new
        // date can put a later neighbour out of order.
        if (!(i < wasOutOfOrder.size() && wasOutOfOrder[i] &&
              dateOf(before, i) == dateOf(after, i))) {
            review.faults.push_back(std::move(fault));
        }
    }

    int anchor = 0;  // the last dated drawing of the calendar before the one looked at
    const DrawFact none;
    for (std::size_t i = 0; i < after.drawings.size(); ++i) {
        const DrawFact& fact = after.drawings[i];
        const int drawNo = static_cast<int>(i) + 1;
        // Only changed drawings are examined, but all of them pass through the loop because any
        // may become the anchor.
        if (isChanged[i + 1]) {
            const DrawFact& old = i < before.drawings.size() ? before.drawings[i] : none;
            if (fact.date != 0 && fact.date != old.date && anchor != 0 &&
                drawNo - anchor <= kLongestCount) {
                int expected = after.drawings[static_cast<std::size_t>(anchor - 1)].date;
                // Takes one draw day per drawing: from anchor 100 to drawing 103 it steps three
                // times from the date of 100.
                for (int k = anchor; k < drawNo; ++k) {
                    expected = nextDrawDay(expected);
                }
                // The distance counts in both directions, and exactly kCalendarSlackDays still
                // passes: 7 days off is accepted, 8 is doubted.
                if (std::llabs(dayNumber(fact.date) - dayNumber(expected)) > kCalendarSlackDays) {
                    review.doubts.push_back({drawNo, "第" + decimalText(drawNo) + "回の抽選日 " +
                                                         isoDate(fact.date) +
                                                         " は、抽選の暦の上の日付 " +
                                                         isoDate(expected) + " から離れています"});
                }
            }
            for (std::size_t f = 0; f < kPayoutFields; ++f) {
                const std::optional<long long>& yen = fact.payouts[f];
                // An amount equal to the largest passes, and one that was already held is not
                // asked about again.
                if (yen && yen != old.payouts[f] && *yen > largestPaidPayouts()[f]) {
                    review.doubts.push_back(
                        {drawNo, "第" + decimalText(drawNo) + "回の配当 " +
                                     std::string(payoutFieldNames()[f]) + " " + amountText(*yen) +
                                     " は、これまでの最高額 " +
                                     amountText(largestPaidPayouts()[f]) + " を超えています"});
                }
            }
        }
        // The anchor moves after the checks, so a drawing is not measured against itself. A date
        // just doubted still becomes the anchor for the next drawing.
        if (fact.date != 0 && drawNo >= kCalendarFirstDraw) {
            anchor = drawNo;
        }
    }
    return review;
}

}  // namespace tevora
