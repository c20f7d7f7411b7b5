#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tevora {

inline constexpr std::size_t kDrawRecordSize = 73;
inline constexpr int kMaxDrawNo = 10000;  // DrawHistory and PredictionTable hold slots 0..10000

using DrawNoText = std::array<char, 3>;

// One drawing of the history file. Element 0 of every per-column array is the highest place.
// A default-constructed record is the all-zero record.
struct DrawRecord {
    DrawNoText drawNo{};
    std::array<int16_t, 3> n3Digit{};
    std::array<int16_t, 3> n3Code{};
    std::array<int16_t, 3> n3Trans{};
    std::array<int16_t, 4> n4Digit{};
    std::array<int16_t, 4> n4Code{};
    std::array<int16_t, 4> n4Trans{};
    std::array<int16_t, 3> n3Odd{};
    std::array<int16_t, 3> n3High{};
    std::array<int16_t, 4> n4Odd{};
    std::array<int16_t, 4> n4High{};

    bool operator==(const DrawRecord&) const = default;
};

using DrawRecordBytes = std::array<uint8_t, kDrawRecordSize>;

// The 73-byte layout: drawNo, then 35 little-endian 16-bit integers in field order.
DrawRecordBytes encodeDrawRecord(const DrawRecord& record);
DrawRecord decodeDrawRecord(std::span<const uint8_t, kDrawRecordSize> bytes);

// A drawing number as stored: left-aligned, padded with spaces, cut to 3 characters.
DrawNoText drawNoText(std::string_view text);

// True for drawing numbers that have a slot (1..10000).
inline bool isDrawNoInRange(long long n) {
    return n >= 1 && n <= kMaxDrawNo;
}

// The refusal of a drawing-number box that holds no drawing number.
inline constexpr const char* kDrawNoMessage =
    "抽選回数が正しくありません。確認の上、再入力して下さい。";

// A range box as the command line reads --from and --to: empty is the default end (no drawNo),
// a whole number is its drawing (past kMaxDrawNo when longer, for the range check to refuse), and
// anything else is unreadable.
struct RangeBoxValue {
    bool readable = true;
    std::optional<int> drawNo;
};
RangeBoxValue rangeBoxValue(std::string_view text);

// The digit texts shown for a record: the decimal texts of each digit, highest place first
// ("073", "4509"). A digit outside 0..9 shows as its decimal text.
std::string n3DigitText(const DrawRecord& record);
std::string n4DigitText(const DrawRecord& record);

// The texts shown for a drawing without a registered result.
inline constexpr std::string_view kN3Unregistered = "***";
inline constexpr std::string_view kN4Unregistered = "****";

}  // namespace tevora
