#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "store/draw_record.h"

namespace tevora {

// A drawing as the registration stores it: its digits, the codes the Change rule put into the code
// boxes, and the entry digits its flags come from.
struct DrawingEntry {
    std::array<int16_t, 3> n3Digit{}, n3Code{}, n3FlagDigit{};
    std::array<int16_t, 4> n4Digit{}, n4Code{}, n4FlagDigit{};
};

// The entry of two winning numbers as typed (ASCII digits), as the Change rule makes it.
DrawingEntry typedEntry(std::string_view n3, std::string_view n4);

// What registering drawing k writes, given the two files as they stand under the writer lock:
// recordCount and predictionCount, the stored drawing k - 1 (all zero when k is 1 or it is not
// stored) and, when k < recordCount, the stored drawing k + 1 (rewritten unless all zero).
struct RegistrationWrites {
    std::array<DrawRecord, 2> records{};  // drawing k, then k + 1 with transitions to the new codes
    std::size_t count = 1;                // 2 when drawing k + 1 is rewritten
    bool resetsNext = false;              // the reset record of drawing k + 1 is written
};
RegistrationWrites registrationWrites(int k, const DrawingEntry& entry, int recordCount,
                                      int predictionCount, const DrawRecord& previous,
                                      const std::optional<DrawRecord>& successor);

}  // namespace tevora
