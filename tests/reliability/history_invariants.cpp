/*
 * Decodes a history's records in file order and checks each column against what its digit implies,
 * collecting the differences as text. The record before is carried along, since a transition can
 * only be judged against the previous drawing's codes. One template serves both games, whose
 * column counts may differ.
 */
#include "reliability/history_invariants.h"

#include <algorithm>
#include <array>
#include <span>

#include "store/column_code.h"
#include "store/draw_record.h"

namespace tevora::test {

namespace {

// N is deduced from the arrays, so places must point to at least N entries. A null previousCode
// marks the first drawing.
template <std::size_t N>
void checkColumns(int n, const char* game, const Place* places, const std::array<int16_t, N>& digit,
                  const std::array<int16_t, N>& code, const std::array<int16_t, N>& trans,
                  const std::array<int16_t, N>& odd, const std::array<int16_t, N>& high,
                  const std::array<int16_t, N>* previousCode, std::vector<std::string>& out) {
    const std::string at = "drawing " + std::to_string(n) + " " + game + " column ";
    for (std::size_t i = 0; i < N; ++i) {
        const std::string column = at + std::to_string(i) + ": ";
        if (digit[i] < 0 || digit[i] > 9) {
            out.push_back(column + "digit " + std::to_string(digit[i]));
            // The other values follow from the digit, so one outside 0..9 leaves nothing to check
            // them against.
            continue;
        }
        if (code[i] != columnCode(places[i], digit[i])) {
            out.push_back(column + "code " + std::to_string(code[i]));
        }
        if (odd[i] != oddFlag(digit[i]) || high[i] != largeFlag(digit[i])) {
            out.push_back(column + "flags " + std::to_string(odd[i]) + "," +
                          std::to_string(high[i]));
        }
        // Both codes are the stored ones, so one wrong code can also show up as a wrong
        // transition, here and in the next drawing.
        const int16_t expected =
            previousCode == nullptr ? int16_t{0} : transition(code[i], (*previousCode)[i]);
        if (trans[i] != expected) {
            out.push_back(column + "transition " + std::to_string(trans[i]) + ", expected " +
                          std::to_string(expected));
        }
    }
}

}  // namespace

std::vector<std::string> invariantViolations(const std::vector<uint8_t>& historyBytes) {
    std::vector<std::string> out;
    // The division drops a partial last record: two whole records and 40 bytes more give 2, and an
    // empty file gives 0 and no findings.
    const std::size_t count = historyBytes.size() / kDrawRecordSize;
    DrawRecord previous;
    for (std::size_t i = 0; i < count; ++i) {
        const auto bytes = std::span<const uint8_t, kDrawRecordSize>(
            historyBytes.data() + i * kDrawRecordSize, kDrawRecordSize);
        const DrawRecord r = decodeDrawRecord(bytes);
        const int n = static_cast<int>(i) + 1;
        checkColumns(n, "N3", kN3Places, r.n3Digit, r.n3Code, r.n3Trans, r.n3Odd, r.n3High,
                     n == 1 ? nullptr : &previous.n3Code, out);
        checkColumns(n, "N4", kN4Places, r.n4Digit, r.n4Code, r.n4Trans, r.n4Odd, r.n4High,
                     n == 1 ? nullptr : &previous.n4Code, out);
        previous = r;
    }
    return out;
}

}  // namespace tevora::test
