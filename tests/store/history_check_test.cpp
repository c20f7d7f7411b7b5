/*
 * Checks how damaged drawing records are recognised and mended. Each case spoils the second of two
 * records and passes it, together with its predecessor and drawing number, to drawingState,
 * damageReason and repairedRecord, and the whole list to checkHistory. The predecessor is needed
 * because the transitions depend on its codes.
 */
#include "store/history_check.h"

#include <gtest/gtest.h>

#include "support/history_builder.h"

namespace tevora {
namespace {

// One field of the last drawing changed; the state it gives, and whether repair can mend it.
struct DamageCase {
    const char* name;
    void (*damage)(DrawRecord&);
    DrawingState state;
    bool mendable;
};

// Codes, flags and transitions can be worked out again from the digits, so only a bad digit is
// beyond mending. Adding 1 modulo 10 gives a value that is wrong but still in range (9 becomes 0),
// so a mere range check would not find it.
const DamageCase kDamageCases[] = {
    {"untouched", [](DrawRecord&) {}, DrawingState::Whole, true},
    {"digit 0x7FFF", [](DrawRecord& r) { r.n3Digit[1] = 0x7FFF; }, DrawingState::Damaged, false},
    {"negative N4 digit", [](DrawRecord& r) { r.n4Digit[0] = -1; }, DrawingState::Damaged, false},
    {"code off its digit", [](DrawRecord& r) { r.n4Code[1] = (r.n4Code[1] + 1) % 10; },
     DrawingState::Damaged, true},
    {"odd flag 2", [](DrawRecord& r) { r.n3Odd[2] = 2; }, DrawingState::Damaged, true},
    {"large flag flipped", [](DrawRecord& r) { r.n4High[3] ^= 1; }, DrawingState::Damaged, true},
    {"transition off the codes", [](DrawRecord& r) { r.n3Trans[0] = (r.n3Trans[0] + 1) % 10; },
     DrawingState::Damaged, true},
    {"all zero", [](DrawRecord& r) { r = DrawRecord{}; }, DrawingState::Missing, true},
};

TEST(HistoryCheck, EachKindOfDamageIsFoundAndMendedFromTheDigits) {
    const auto whole = test::historyFrom({"123 4567", "505 1234"});
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        // A fresh copy, so that one case's damage does not carry over into the next.
        auto records = whole;
        c.damage(records[1]);
        EXPECT_EQ(drawingState(records[1], records[0], 2), c.state);
        // A reason is given for Damaged alone; a missing record has none, like a whole one.
        EXPECT_EQ(damageReason(records[1], records[0], 2).empty(),
                  c.state != DrawingState::Damaged);
        const HistoryCheck check = checkHistory(records);
        EXPECT_EQ(check.damaged, c.state == DrawingState::Damaged ? 1 : 0);
        EXPECT_EQ(check.missing, c.state == DrawingState::Missing ? 1 : 0);
        EXPECT_EQ(check.firstDamaged, c.state == DrawingState::Damaged ? 2 : 0);
        const auto mended = repairedRecord(records[1], records[0], 2);
        ASSERT_EQ(mended.has_value(), c.mendable);
        // A missing record can be repaired too, but its digits are gone, so the result can't equal
        // the original and is not compared.
        if (mended && c.state != DrawingState::Missing) {
            EXPECT_EQ(*mended, whole[1]);
        }
    }
}

TEST(HistoryCheck, DrawingOneHasZeroTransitionsAndAMissingPredecessorCountsAsZeroCodes) {
    auto records = test::historyFrom({"505 1234"});
    EXPECT_EQ(drawingState(records[0], DrawRecord{}, 1), DrawingState::Whole);
    // With no drawing before the first, its transitions must be 0, so a 3 counts as damage.
    records[0].n4Trans[2] = 3;
    EXPECT_EQ(drawingState(records[0], DrawRecord{}, 1), DrawingState::Damaged);

    // A registration past the end leaves drawing 2 missing; drawing 3 follows the zero record.
    auto gap = test::historyFrom({"123 4567", "000 0000", "279 8888"});
    gap[1] = DrawRecord{};
    // The builder worked out drawing 3 as following 000 0000. Repairing it against the zero record
    // now in slot 2 recomputes its transitions, which leaves drawing 2 as the one fault.
    gap[2] = *repairedRecord(gap[2], gap[1], 3);
    const HistoryCheck check = checkHistory(gap);
    ASSERT_EQ(check.faults.size(), 1u);
    EXPECT_EQ(check.faults[0].drawNo, 2);
    EXPECT_EQ(check.faults[0].state, DrawingState::Missing);
    EXPECT_EQ(check.damaged, 0);
}

}  // namespace
}  // namespace tevora
