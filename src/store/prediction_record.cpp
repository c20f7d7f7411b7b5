/*
 * Converts prediction records to and from their fixed-size bytes, and builds the two records that
 * get stored: the reset record and the result of a prediction run.
 */
#include "store/prediction_record.h"

#include <string>

#include "store/byte_codec.h"

namespace tevora {

namespace {

// Encoding and decoding share this one layout, so they cannot disagree on the fields or their
// order.
constexpr auto kPredictionLayout = recordLayout(
    &PredictionRecord::drawNo, &PredictionRecord::candidates, &PredictionRecord::values);

}  // namespace

PredictionRecordBytes encodePredictionRecord(const PredictionRecord& record) {
    return encodeRecord<kPredictionRecordSize>(record, kPredictionLayout);
}

PredictionRecord decodePredictionRecord(std::span<const uint8_t, kPredictionRecordSize> bytes) {
    return decodeRecord(bytes, kPredictionLayout);
}

PredictionRecord resetPredictionRecord(int drawNo) {
    PredictionRecord record;
    record.drawNo = drawNoText(std::to_string(drawNo));
    record.candidates.fill(kResetCandidate);
    record.values.fill(10);
    return record;
}

PredictionRecord storedPredictionRecord(int drawNo, const PredictionSet& set,
                                        const std::array<int16_t, 7>& scaledTransitions) {
    PredictionRecord record;
    record.drawNo = drawNoText(std::to_string(drawNo));
    record.candidates = set;
    // Column i fills the pair 2i and 2i + 1, so seven columns cover all 14 values: column 3 goes
    // to values[6], with 0 in values[7].
    for (std::size_t i = 0; i < scaledTransitions.size(); ++i) {
        record.values[2 * i] = scaledTransitions[i];
        record.values[2 * i + 1] = 0;
    }
    return record;
}

}  // namespace tevora
