#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/draw_record.h"

namespace tevora {

// What a whole record of the history holds.
enum class DrawingState {
    Whole,    // every digit 0..9, codes, flags and transitions follow from the digits
    Missing,  // all zero bytes: left by a registration past the end, never a drawing of 000/0000
    Damaged,  // anything else
};

// The state of record drawNo, given the record before it as stored (ignored for drawing 1).
DrawingState drawingState(const DrawRecord& record, const DrawRecord& previous, long long drawNo);

// Why record drawNo is damaged, in Japanese (the first fault found); empty when it is not.
std::string damageReason(const DrawRecord& record, const DrawRecord& previous, long long drawNo);

struct DrawingFault {
    int drawNo = 0;
    DrawingState state = DrawingState::Missing;
    std::string reason;  // Japanese

    bool operator==(const DrawingFault&) const = default;
};

struct HistoryCheck {
    std::vector<DrawingFault> faults;  // every missing or damaged drawing, in drawing order
    int damaged = 0;
    int missing = 0;
    int firstDamaged = 0;  // 0 when none is damaged
};

// Checks drawings 1..records.size(); records[0] is drawing 1.
HistoryCheck checkHistory(std::span<const DrawRecord> records);

// Record drawNo with codes, flags and transitions recomputed from its digits, which are the truth,
// and the codes of the record before it as given. Empty when a digit is outside 0..9: such a
// record cannot be mended. A missing record stays missing.
std::optional<DrawRecord> repairedRecord(const DrawRecord& record, const DrawRecord& previous,
                                         long long drawNo);

}  // namespace tevora
