#include "registration/register_drawing.h"

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "registration/entry_codes.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "store/numbers.h"
#include "store/prediction_store.h"

namespace tevora {

namespace {

RegistrationOutcome refused(Notice notice, RegistrationBox box = RegistrationBox::None) {
    return {false, std::move(notice), box};
}

bool leadingDigits(const std::u32string& chars, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (chars[i] < U'0' || chars[i] > U'9') {
            return false;
        }
    }
    return true;
}

// Full-width digits come from an input method left on; the user is told what the boxes need.
std::string entryMessage(const char* message, const std::u32string& chars) {
    for (const char32_t c : chars) {
        if (c >= U'\uFF10' && c <= U'\uFF19') {
            return std::string(message) + kHalfWidthHint;
        }
    }
    return message;
}

int16_t codeValue(const std::string& text) {
    return numberBoxValue(text).value_or(0);
}

std::optional<std::uintmax_t> fileSize(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? std::nullopt : std::optional<std::uintmax_t>(size);
}

// Cuts a file back to the length it had; a file that did not grow is left alone.
void restoreLength(const std::filesystem::path& path, std::optional<std::uintmax_t> size) {
    const std::optional<std::uintmax_t> now = fileSize(path);
    if (size && now && *now > *size) {
        std::error_code ec;
        std::filesystem::resize_file(path, *size, ec);
    }
}

// What a registration may change in one data file, kept so that a failed write can be undone.
template <class File, class Record>
struct Backup {
    std::filesystem::path path;
    std::optional<std::uintmax_t> size;
    std::array<std::optional<Record>, 2> records{};  // previous contents of replaced records
    std::array<long long, 2> numbers{};

    void keep(long long n, const Record& record) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (!records[i]) {
                records[i] = record;
                numbers[i] = n;
                return;
            }
        }
    }

    // Best effort: the replaced records go back, then the file loses what was added.
    void restore(const std::filesystem::path& folder) const {
        {
            File file(folder, OpenMode::ReadWrite);
            for (std::size_t i = 0; i < records.size(); ++i) {
                if (records[i] && file.isOpen()) {
                    file.write(numbers[i], *records[i]);
                }
            }
        }
        restoreLength(path, size);
    }
};

using HistoryBackup = Backup<HistoryFile, DrawRecord>;
using PredictionBackup = Backup<PredictionFile, PredictionRecord>;

DrawRecord enteredRecord(const AppState& state, const RegistrationInput& input, int k,
                         const std::u32string& n3, const std::u32string& n4,
                         const DrawRecord& previous) {
    DrawRecord record;
    record.drawNo = drawNoText(decimalText(k));
    for (std::size_t i = 0; i < 3; ++i) {
        record.n3Digit[i] = characterValue(n3[i]);
        record.n3Code[i] = codeValue(input.n3CodeTexts[i]);
        record.n3Trans[i] = k == 1 ? int16_t{0} : transition(record.n3Code[i], previous.n3Code[i]);
        record.n3Odd[i] = oddFlag(state.entryN3Digit[i]);
        record.n3High[i] = largeFlag(state.entryN3Digit[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        record.n4Digit[i] = characterValue(n4[i]);
        record.n4Code[i] = codeValue(input.n4CodeTexts[i]);
        record.n4Trans[i] = k == 1 ? int16_t{0} : transition(record.n4Code[i], previous.n4Code[i]);
        record.n4Odd[i] = oddFlag(state.entryN4Digit[i]);
        record.n4High[i] = largeFlag(state.entryN4Digit[i]);
    }
    return record;
}

// The following drawing's transitions against the new codes; its other fields stay.
void followNewCodes(DrawRecord& successor, const DrawRecord& record) {
    for (std::size_t i = 0; i < 3; ++i) {
        successor.n3Trans[i] = transition(successor.n3Code[i], record.n3Code[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        successor.n4Trans[i] = transition(successor.n4Code[i], record.n4Code[i]);
    }
}

struct HistoryStep {
    std::optional<Notice> failure;
    bool undo = false;          // something may have been written
    bool firstDrawing = false;  // the file held no drawing before
};

// Writes drawing k together with the following drawing's new transitions, keeping in backup what
// they replace. The file is closed on return, so an undo cannot be overtaken by buffered bytes.
HistoryStep writeDrawing(AppState& state, const RegistrationInput& input, int k,
                         const std::u32string& n3, const std::u32string& n4,
                         HistoryBackup& backup) {
    HistoryFile history(state.dataFolder, OpenMode::ReadWrite);
    if (!history.isOpen()) {
        return {fileOpenFailure(history.path())};
    }
    state.recordCount = history.recordCount();
    if (historyTooLong(state.recordCount)) {
        return {historyTooLongNotice(history.path())};
    }
    backup.path = history.path();
    backup.size = fileSize(history.path());

    DrawRecord previous;
    DrawRecord old;
    std::optional<DrawRecord> successor;
    bool readOk = true;
    if (k != 1) {
        readOk = history.read(k - 1, previous);
        state.drawHistory.keep(k - 1, previous);
    }
    if (readOk && k <= state.recordCount) {
        readOk = history.read(k, old);
        backup.keep(k, old);
    }
    if (readOk && k < state.recordCount && isDrawNoInRange(k + 1)) {
        successor.emplace();
        readOk = history.read(k + 1, *successor);
        backup.keep(k + 1, *successor);
    }
    if (!readOk) {
        return {fileReadFailure(history.path())};
    }

    const DrawRecord record = enteredRecord(state, input, k, n3, n4, previous);
    state.drawHistory.keep(k, record);
    // The drawing and its successor's new transitions go out in one write: in either order, two
    // writes would leave a stretch in which one of them is stored without the other and the
    // successor's transitions do not match the codes before it.
    std::array<DrawRecord, 2> records{record, DrawRecord{}};
    std::size_t count = 1;
    if (successor) {
        followNewCodes(*successor, record);
        state.drawHistory.keep(k + 1, *successor);
        records[1] = *successor;
        count = 2;
    }
    if (!history.write(k, std::span<const DrawRecord>(records.data(), count))) {
        return {fileWriteFailure(history.path()), true};
    }
    return {std::nullopt, false, state.recordCount == 0};
}

}  // namespace

std::optional<RegistrationOutcome> entryRefusal(const RegistrationInput& input) {
    const std::u32string n3 = entryCharacters(input.n3Text);
    const std::u32string n4 = entryCharacters(input.n4Text);
    const auto n3Refused = [&n3] {
        return refused(caution(entryMessage(kN3EntryMessage, n3)), RegistrationBox::N3);
    };
    const auto n4Refused = [&n4] {
        return refused(caution(entryMessage(kN4EntryMessage, n4)), RegistrationBox::N4);
    };
    if (n3.size() < 3) {
        return n3Refused();
    }
    if (n4.size() < 4) {
        return n4Refused();
    }
    if (!leadingDigits(n3, 3)) {
        return n3Refused();
    }
    if (!leadingDigits(n4, 4)) {
        return n4Refused();
    }
    const std::optional<int16_t> box = numberBoxValue(input.kaiText);
    if (!box || !isDrawNoInRange(*box)) {
        return refused(caution(kDrawNoMessage), RegistrationBox::Kai);
    }
    return std::nullopt;
}

RegistrationOutcome registerDrawing(AppState& state, const RegistrationInput& input) {
    if (std::optional<RegistrationOutcome> refusal = entryRefusal(input)) {
        return *refusal;
    }
    const std::u32string n3 = entryCharacters(input.n3Text);
    const std::u32string n4 = entryCharacters(input.n4Text);
    const int k = *numberBoxValue(input.kaiText);

    // Both files must take writes before either is touched.
    PredictionBackup predictionBackup;
    {
        PredictionFile predictions(state.dataFolder, OpenMode::ReadWrite);
        if (!predictions.isOpen()) {
            return refused(fileOpenFailure(predictions.path()));
        }
        state.predictionCount = predictions.recordCount();
        predictionBackup.path = predictions.path();
        predictionBackup.size = fileSize(predictions.path());
        PredictionRecord old;
        if (k + 1 <= state.predictionCount) {
            if (!predictions.read(k + 1, old)) {
                return refused(fileReadFailure(predictions.path()));
            }
            predictionBackup.keep(k + 1, old);
        }
    }

    HistoryBackup historyBackup;
    const HistoryStep step = writeDrawing(state, input, k, n3, n4, historyBackup);
    if (step.failure) {
        if (step.undo) {
            historyBackup.restore(state.dataFolder);
        }
        return refused(*step.failure);
    }

    const PredictionWrite reset = resetPredictions(state, k + 1, step.firstDrawing);
    if (reset.failure) {
        predictionBackup.restore(state.dataFolder);
        historyBackup.restore(state.dataFolder);
        return refused(*reset.failure);
    }
    return {true, Notice{NoticeIcon::None, "登録", kRegisteredMessage}, RegistrationBox::None};
}

}  // namespace tevora
