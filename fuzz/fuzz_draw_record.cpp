// Decoding 73-byte history records: alone, and as a history file of any length read record by
// record.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "store/draw_record.h"

using namespace tevora;

namespace {

// The digits and codes come from fuzzer bytes and can lie far outside 0 to 9; the derived codes
// and transitions must still land in that range.
template <std::size_t N>
void checkColumnRules(const std::array<int16_t, N>& digits, const std::array<int16_t, N>& codes,
                      const Place* places) {
    for (std::size_t i = 0; i < N; ++i) {
        const int16_t code = columnCode(places[i], digits[i]);
        TEVORA_FUZZ_CHECK(code >= 0 && code <= 9);
        // Compares codes, not digits: an out-of-range digit need not come back, but the digit
        // derived from its code must map to that code again.
        TEVORA_FUZZ_CHECK(columnCode(places[i], columnDigit(places[i], code)) == code);
        const int16_t change = transition(codes[i], code);
        TEVORA_FUZZ_CHECK(change >= 0 && change <= 9);
        TEVORA_FUZZ_CHECK(oddFlag(digits[i]) == 0 || oddFlag(digits[i]) == 1);
        TEVORA_FUZZ_CHECK(largeFlag(digits[i]) == 0 || largeFlag(digits[i]) == 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Input shorter than a record is padded with zeros; bytes beyond one record are ignored here.
    DrawRecordBytes bytes{};
    std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
    const DrawRecord record = decodeDrawRecord(bytes);
    TEVORA_FUZZ_CHECK(encodeDrawRecord(record) == bytes);
    // Six characters is the longest 16-bit value, as in -32768.
    TEVORA_FUZZ_CHECK(n3DigitText(record).size() <= 3 * 6);
    TEVORA_FUZZ_CHECK(n4DigitText(record).size() <= 4 * 6);
    checkColumnRules(record.n3Digit, record.n3Code, kN3Places);
    checkColumnRules(record.n4Digit, record.n4Code, kN4Places);

    fuzz::putFile(std::string(kHistoryFileName), {data, size});
    HistoryFile file(fuzz::workFolder(), OpenMode::Read);
    TEVORA_FUZZ_CHECK(file.isOpen());
    // Division drops an incomplete record at the end: 150 bytes hold two 73-byte records and 4
    // spare bytes.
    const long long count = static_cast<long long>(size / kDrawRecordSize);
    TEVORA_FUZZ_CHECK(file.recordCount() == count);
    // Goes one past each end, where a read must still succeed but yield a default record.
    for (long long n = 0; n <= count + 1; ++n) {
        DrawRecord read;
        TEVORA_FUZZ_CHECK(file.read(n, read));
        if (n >= 1 && n <= count) {
            DrawRecordBytes expected{};
            std::memcpy(expected.data(), data + (n - 1) * kDrawRecordSize, kDrawRecordSize);
            TEVORA_FUZZ_CHECK(read == decodeDrawRecord(expected));
        } else {
            TEVORA_FUZZ_CHECK(read == DrawRecord{});
        }
    }
    return 0;
}
