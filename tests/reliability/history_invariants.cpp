#include "reliability/history_invariants.h"

#include <algorithm>
#include <array>
#include <span>

#include "store/column_code.h"
#include "store/draw_record.h"
#include "store/history_check.h"

namespace tevora::test {

namespace {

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
            continue;
        }
        if (code[i] != columnCode(places[i], digit[i])) {
            out.push_back(column + "code " + std::to_string(code[i]));
        }
        if (odd[i] != oddFlag(digit[i]) || high[i] != largeFlag(digit[i])) {
            out.push_back(column + "flags " + std::to_string(odd[i]) + "," +
                          std::to_string(high[i]));
        }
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

std::vector<int> damagedDrawings(const std::vector<uint8_t>& historyBytes) {
    std::vector<DrawRecord> records;
    for (std::size_t at = 0; at + kDrawRecordSize <= historyBytes.size(); at += kDrawRecordSize) {
        records.push_back(decodeDrawRecord(
            std::span<const uint8_t, kDrawRecordSize>(historyBytes.data() + at, kDrawRecordSize)));
    }
    std::vector<int> damaged;
    for (const DrawingFault& fault : checkHistory(records).faults) {
        if (fault.state == DrawingState::Damaged) {
            damaged.push_back(fault.drawNo);
        }
    }
    return damaged;
}

std::vector<std::string> damageAwayFromPageBoundaries(const std::vector<uint8_t>& historyBytes) {
    constexpr std::size_t kPage = 4096;
    std::vector<std::string> out;
    for (const int n : damagedDrawings(historyBytes)) {
        // Records n - 1 and n: either the torn one or the one before it.
        const std::size_t start = static_cast<std::size_t>(std::max(n - 2, 0)) * kDrawRecordSize;
        const std::size_t end = static_cast<std::size_t>(n) * kDrawRecordSize - 1;
        if (start / kPage == end / kPage) {
            out.push_back("drawing " + std::to_string(n));
        }
    }
    return out;
}

}  // namespace tevora::test
