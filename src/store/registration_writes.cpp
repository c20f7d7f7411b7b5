#include "store/registration_writes.h"

#include "store/column_code.h"
#include "store/entry_values.h"
#include "store/numbers.h"

namespace tevora {

namespace {

// The following drawing's transitions against the new codes; its other fields stay.
void followNewCodes(DrawRecord& successor, const DrawRecord& record) {
    for (std::size_t i = 0; i < 3; ++i) {
        successor.n3Trans[i] = transition(successor.n3Code[i], record.n3Code[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        successor.n4Trans[i] = transition(successor.n4Code[i], record.n4Code[i]);
    }
}

}  // namespace

DrawingEntry typedEntry(std::string_view n3, std::string_view n4) {
    const EntryValues<3> n3Values = n3EntryValues(n3);
    const EntryValues<4> n4Values = n4EntryValues(n4);
    return {n3Values.digits, n3Values.codes, n3Values.digits,
            n4Values.digits, n4Values.codes, n4Values.digits};
}

RegistrationWrites registrationWrites(int k, const DrawingEntry& entry, int recordCount,
                                      int predictionCount, const DrawRecord& previous,
                                      const std::optional<DrawRecord>& successor) {
    RegistrationWrites writes;
    DrawRecord& record = writes.records[0];
    record.drawNo = drawNoText(decimalText(k));
    for (std::size_t i = 0; i < 3; ++i) {
        record.n3Digit[i] = entry.n3Digit[i];
        record.n3Code[i] = entry.n3Code[i];
        record.n3Trans[i] = k == 1 ? int16_t{0} : transition(record.n3Code[i], previous.n3Code[i]);
        record.n3Odd[i] = oddFlag(entry.n3FlagDigit[i]);
        record.n3High[i] = largeFlag(entry.n3FlagDigit[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        record.n4Digit[i] = entry.n4Digit[i];
        record.n4Code[i] = entry.n4Code[i];
        record.n4Trans[i] = k == 1 ? int16_t{0} : transition(record.n4Code[i], previous.n4Code[i]);
        record.n4Odd[i] = oddFlag(entry.n4FlagDigit[i]);
        record.n4High[i] = largeFlag(entry.n4FlagDigit[i]);
    }
    // A following record of zeros is a drawing not yet registered, not one of 000 and 0000: given
    // transitions it would read as one.
    if (successor && k < recordCount && !(*successor == DrawRecord{})) {
        writes.records[1] = *successor;
        followNewCodes(writes.records[1], record);
        writes.count = 2;
    }
    // The first drawing of a history also starts its prediction file.
    writes.resetsNext = isDrawNoInRange(k + 1) && (predictionCount != 0 || recordCount == 0);
    return writes;
}

}  // namespace tevora
