#include "store/prediction_record.h"

#include <string>

#include "store/byte_codec.h"

namespace tevora {

PredictionRecordBytes encodePredictionRecord(const PredictionRecord& record) {
    PredictionRecordBytes bytes{};
    ByteWriter out(bytes);
    out.text(record.drawNo);
    out.text(record.candidates);
    out.int16s(record.values);
    return bytes;
}

PredictionRecord decodePredictionRecord(std::span<const uint8_t, kPredictionRecordSize> bytes) {
    PredictionRecord record;
    ByteReader in(bytes);
    in.text(record.drawNo);
    in.text(record.candidates);
    in.int16s(record.values);
    return record;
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
    for (std::size_t i = 0; i < scaledTransitions.size(); ++i) {
        record.values[2 * i] = scaledTransitions[i];
        record.values[2 * i + 1] = 0;
    }
    return record;
}

}  // namespace tevora
