/*
 * Converts drawing records to and from their stored bytes through one shared member list, so both
 * directions agree on the order, and turns numbers and digits into text.
 */
#include "store/draw_record.h"

#include <algorithm>

#include "store/byte_codec.h"

namespace tevora {

namespace {

// The order here is the order in the file: 3 characters plus 35 integers of 2 bytes make 73.
// Moving a member would change the meaning of existing records.
constexpr auto kDrawLayout = recordLayout(
    &DrawRecord::drawNo, &DrawRecord::n3Digit, &DrawRecord::n3Code, &DrawRecord::n3Trans,
    &DrawRecord::n4Digit, &DrawRecord::n4Code, &DrawRecord::n4Trans, &DrawRecord::n3Odd,
    &DrawRecord::n3High, &DrawRecord::n4Odd, &DrawRecord::n4High);

}  // namespace

DrawRecordBytes encodeDrawRecord(const DrawRecord& record) {
    return encodeRecord<kDrawRecordSize>(record, kDrawLayout);
}

DrawRecord decodeDrawRecord(std::span<const uint8_t, kDrawRecordSize> bytes) {
    return decodeRecord(bytes, kDrawLayout);
}

DrawNoText drawNoText(std::string_view text) {
    DrawNoText field{' ', ' ', ' '};
    // The smaller length bounds the copy on both sides: "7" keeps two spaces behind it, and "1339"
    // is stored as "133".
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), field.size()), field.begin());
    return field;
}

namespace {

template <std::size_t N>
std::string digitText(const std::array<int16_t, N>& digits) {
    std::string text;
    for (int16_t d : digits) {
        // Digits are joined without separators, so the text is longer than N when a value lies
        // outside 0..9.
        text += std::to_string(d);
    }
    return text;
}

}  // namespace

std::string n3DigitText(const DrawRecord& record) {
    return digitText(record.n3Digit);
}

std::string n4DigitText(const DrawRecord& record) {
    return digitText(record.n4Digit);
}

}  // namespace tevora
