// Decoding 59-byte prediction records, alone, as a prediction file of any length, and as the
// result texts the prediction window composes from a loaded record.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "prediction/combination_text.h"
#include "store/app_state.h"
#include "store/data_files.h"
#include "store/prediction_record.h"
#include "store/prediction_store.h"

using namespace tevora;

// Runs one input through the prediction record code in three ways. It is decoded as a single
// record, which must encode back to the same bytes and give a 19-byte text for every result label.
// It is then stored as a whole file and read back record by record. Last, a record of that file is
// loaded into a program state that lives on between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PredictionRecordBytes bytes{};
    // A short input leaves zeros at the end of the record; a longer one is cut.
    std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
    const PredictionRecord record = decodePredictionRecord(bytes);
    TEVORA_FUZZ_CHECK(encodePredictionRecord(record) == bytes);
    for (int label = 0; label < kResultLabelCount; ++label) {
        const std::string text = combinationText(record.candidates, label);
        TEVORA_FUZZ_CHECK(text.size() == 19);
        TEVORA_FUZZ_CHECK(visibleText(text).size() <= text.size());
    }

    fuzz::putFile(std::string(kPredictionFileName), {data, size});
    // The division drops an incomplete record at the end: 130 bytes count as 2 records of 59.
    const long long count = static_cast<long long>(size / kPredictionRecordSize);
    {
        PredictionFile file(fuzz::workFolder(), OpenMode::Read);
        TEVORA_FUZZ_CHECK(file.isOpen());
        TEVORA_FUZZ_CHECK(file.recordCount() == count);
        // Goes one record past the end on purpose: that read must succeed too and give what 59
        // zero bytes decode to.
        for (long long n = 1; n <= count + 1; ++n) {
            PredictionRecord read;
            TEVORA_FUZZ_CHECK(file.read(n, read));
            PredictionRecordBytes expected{};
            if (n <= count) {
                std::memcpy(expected.data(), data + (n - 1) * kPredictionRecordSize,
                            kPredictionRecordSize);
            }
            TEVORA_FUZZ_CHECK(read == decodePredictionRecord(expected));
        }
    }
    // The window loads the record of its target into the current set.
    static AppState state;
    state.dataFolder = fuzz::workFolder();
    // The first byte picks a target from 0 to 7, so a file shorter than the target is tried as
    // well.
    const int target = size > 0 ? data[0] % 8 : 1;
    TEVORA_FUZZ_CHECK(!loadPredictions(state, target));
    for (int label = 0; label < kResultLabelCount; ++label) {
        TEVORA_FUZZ_CHECK(combinationText(state.predictionSet, label).size() == 19);
    }
    return 0;
}
