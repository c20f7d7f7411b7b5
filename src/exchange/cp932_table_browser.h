#pragma once

// CP932 as the native iconv converts it, for the browser build, whose C library has none; the
// tables are generated from the native converter by scripts/gen-cp932-table.py.

#include <array>
#include <cstdint>
#include <span>

namespace tevora::cp932 {

// The code point of each single byte; kNone when the byte is no character by itself.
constexpr std::uint16_t kNone = 0xFFFF;
extern const std::array<std::uint16_t, 256> kSingle;

// Double-byte codes: leads 0x81-0x9F and 0xE0-0xFC, trails 0x40-0xFC; 0 where the pair is no
// character.
constexpr unsigned kTrailLow = 0x40;
constexpr unsigned kTrailHigh = 0xFC;
constexpr unsigned kTrails = kTrailHigh - kTrailLow + 1;
constexpr int leadRow(unsigned lead) {
    if (lead >= 0x81 && lead <= 0x9F) {
        return static_cast<int>(lead - 0x81);
    }
    if (lead >= 0xE0 && lead <= 0xFC) {
        return static_cast<int>(lead - 0xE0 + 0x1F);
    }
    return -1;
}
extern const std::array<std::uint16_t, 60 * kTrails> kDouble;

// Each character CP932 has a place for, as (code point << 16) | code, by code point; a code
// above 0xFF is two bytes, lead first.
extern const std::span<const std::uint32_t> kEncode;

// Code points the native conversion passes over without writing anything.
extern const std::uint32_t kDroppedFirst;
extern const std::uint32_t kDroppedLast;

}  // namespace tevora::cp932
