/*
 * Converts drawing records to and from their stored bytes and handles the short texts that go with
 * them. One list of members drives both encoding and decoding, so the two directions cannot drift
 * apart. The text functions stand alone and share no state.
 */
#include "store/draw_record.h"

#include <algorithm>

#include "store/byte_codec.h"

namespace tevora {

namespace {

// The order here is the order on disk: 3 characters and 35 two-byte integers make the 73 bytes.
// Reordering would still round-trip, yet misread files already written.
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
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), field.size()), field.begin());
    return field;
}

RangeBoxValue rangeBoxValue(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    const bool negative = text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // A lone "-" leaves no digits and is unreadable, as are "+5" and "1 2".
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return {false, std::nullopt};
    }
    // Any longer number is past the last drawing alike: the range check refuses it.
    long long value = 0;
    for (char c : digits) {
        // Capping at 10001 on each step keeps the value from overflowing: "99999" goes 9, 99, 999,
        // 9999, 10001.
        value = std::min<long long>(value * 10 + (c - '0'), kMaxDrawNo + 1LL);
    }
    return {true, static_cast<int>(negative ? -value : value)};
}

namespace {

template <std::size_t N>
std::string digitText(const std::array<int16_t, N>& digits) {
    std::string text;
    for (int16_t d : digits) {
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
