// Every core operation that reads the history file, over a history made of fuzzer bytes: the
// registration window's load and browse, the prediction window's load and browse, "連続予想"
// (all four prediction runs), the prediction sheet, the export, a short backtest, the statistics
// tallies, and a registration.
//
// Input: two bytes of the target drawing (little-endian 16 bits, typed into the drawing boxes),
// one byte of choices, then the history file.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "exchange/history_import.h"
#include "fuzz_support.h"
#include "prediction/backtest.h"
#include "prediction/continuous_prediction.h"
#include "prediction/prediction_browse.h"
#include "prediction/prediction_sheet.h"
#include "registration/browse.h"
#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "statistics/range_tally.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "store/numbers.h"

using namespace tevora;

namespace {

std::vector<uint8_t> fileBytes(const std::string& name) {
    std::ifstream in(fuzz::workFolder() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <std::size_t N>
void checkColumns(const std::array<int16_t, N>& digits, const std::array<int16_t, N>& codes,
                  const std::array<int16_t, N>& odd, const std::array<int16_t, N>& high,
                  const Place* places) {
    for (std::size_t i = 0; i < N; ++i) {
        TEVORA_FUZZ_CHECK(codes[i] == columnCode(places[i], digits[i]));
        TEVORA_FUZZ_CHECK(odd[i] == oddFlag(digits[i]));
        TEVORA_FUZZ_CHECK(high[i] == largeFlag(digits[i]));
    }
}

template <std::size_t N>
void checkTransitions(const std::array<int16_t, N>& trans, const std::array<int16_t, N>& codes,
                      const std::array<int16_t, N>& previousCodes) {
    for (std::size_t i = 0; i < N; ++i) {
        TEVORA_FUZZ_CHECK(trans[i] == transition(codes[i], previousCodes[i]));
    }
}

// A registration that reports success stored the typed drawing with consistent derived values,
// and the drawing after it follows its new codes, unless it is missing (all zero), which stays so.
void checkRegistered(int k) {
    HistoryFile file(fuzz::workFolder(), OpenMode::Read);
    DrawRecord record;
    DrawRecord previous;
    TEVORA_FUZZ_CHECK(file.read(k, record) && file.read(k - 1, previous));
    TEVORA_FUZZ_CHECK((record.n3Digit == std::array<int16_t, 3>{5, 0, 5}));
    TEVORA_FUZZ_CHECK((record.n4Digit == std::array<int16_t, 4>{1, 2, 3, 4}));
    checkColumns(record.n3Digit, record.n3Code, record.n3Odd, record.n3High, kN3Places);
    checkColumns(record.n4Digit, record.n4Code, record.n4Odd, record.n4High, kN4Places);
    if (k > 1) {
        checkTransitions(record.n3Trans, record.n3Code, previous.n3Code);
        checkTransitions(record.n4Trans, record.n4Code, previous.n4Code);
    }
    if (k < file.recordCount()) {
        DrawRecord next;
        TEVORA_FUZZ_CHECK(file.read(k + 1, next));
        if (!(next == DrawRecord{})) {
            checkTransitions(next.n3Trans, next.n3Code, record.n3Code);
            checkTransitions(next.n4Trans, next.n4Code, record.n4Code);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    uint16_t rawTarget = 0;
    std::memcpy(&rawTarget, data, sizeof rawTarget);
    const std::string kai = decimalText(static_cast<int16_t>(rawTarget));
    const uint8_t choices = data[2];
    const std::span<const uint8_t> history(data + 3, size - 3);

    fuzz::putFile(std::string(kHistoryFileName), history);
    std::vector<uint8_t> predictions;
    if ((choices & 1) != 0) {
        const PredictionRecordBytes reset = encodePredictionRecord(resetPredictionRecord(1));
        predictions.assign(reset.begin(), reset.end());
    }
    fuzz::putFile(std::string(kPredictionFileName), predictions);

    // Every input starts from the state a fresh program has; copying over one kept state reuses
    // its storage, which a new AppState per input would spend most of the time allocating.
    static const auto* const pristine = new AppState();
    static auto* const state = new AppState();
    *state = *pristine;
    state->dataFolder = fuzz::workFolder();
    static constexpr BrowseStep kSteps[4] = {BrowseStep::FastBack, BrowseStep::Back,
                                             BrowseStep::Forward, BrowseStep::FastForward};
    const BrowseStep step = kSteps[(choices >> 1) & 3];

    loadRegistration(*state);
    browseDrawings(*state, kai, step);
    openPredictionView(*state);
    browsePredictions(*state, kai, step);
    runContinuousPrediction(*state, kai);
    composePredictionSheet(*state, kai);
    exportHistory(*state);
    if ((choices >> 6) == 0) {
        // A quarter of the inputs: a backtest costs as much as many prediction runs.
        BacktestOptions oneThread;
        oneThread.threads = 1;
        const int from = kFirstSearchableTarget + ((choices >> 4) & 3);
        runBacktest(*state, from, from + 6, oneThread);
    }
    defaultView(*state);
    const Game game = (choices & 8) != 0 ? Game::N4 : Game::N3;
    rangeTally(*state, game, kai, decimalText(state->recordCount), RangeChecks::Apply);
    rangeTally(*state, game, kai, decimalText(state->recordCount), RangeChecks::Skip);
    TEVORA_FUZZ_CHECK(fileBytes(std::string(kHistoryFileName)) ==
                      std::vector<uint8_t>(history.begin(), history.end()));

    RegistrationInput input;
    input.txtkai = kai;
    input.txtn3 = "505";
    input.txtn4 = "1234";
    input.n3CodeTexts = changeN3Entry(*state, input.txtn3);
    input.n4CodeTexts = changeN4Entry(*state, input.txtn4);
    const RegistrationOutcome registered = registerDrawing(*state, input);
    if (registered.stored) {
        checkRegistered(*numberBoxValue(kai));
    } else {
        TEVORA_FUZZ_CHECK(fileBytes(std::string(kHistoryFileName)) ==
                          std::vector<uint8_t>(history.begin(), history.end()));
    }
    return 0;
}
