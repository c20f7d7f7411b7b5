#include "registration/register_drawing.h"

#include <array>
#include <optional>
#include <span>

#include "registration/entry_codes.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "store/draw_calendar.h"
#include "store/draw_facts.h"
#include "store/history_lock.h"
#include "store/numbers.h"
#include "store/prediction_record.h"
#include "store/store_marks.h"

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

DrawingEntry enteredDrawing(const AppState& state, const RegistrationInput& input,
                            const std::u32string& n3, const std::u32string& n4) {
    DrawingEntry entry;
    for (std::size_t i = 0; i < 3; ++i) {
        entry.n3Digit[i] = characterValue(n3[i]);
        entry.n3Code[i] = codeValue(input.n3CodeTexts[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        entry.n4Digit[i] = characterValue(n4[i]);
        entry.n4Code[i] = codeValue(input.n4CodeTexts[i]);
    }
    entry.n3FlagDigit = state.entryN3Digit;
    entry.n4FlagDigit = state.entryN4Digit;
    return entry;
}

// Writes what registering drawing k changes, under the writer lock held by the caller: the reset
// of the next drawing's predictions first, then the drawing with its successor, each file replaced
// whole. Were it killed between the two, the drawing is not stored and registering it again
// writes the same bytes; the other order would leave a stored drawing whose following prediction
// record is missing. A failure puts back what was written.
// The facts kept beside the history follow a drawing just registered: its date stays, or comes
// from the draw calendar, and payouts kept for other digits belonged to the drawing it replaced.
// Only a folder that keeps facts is written, and only a whole file; the facts are never required,
// so the registration stands whatever happens here.
void noteRegistered(const std::filesystem::path& folder, const HistoryLock& lock, int k,
                    const DrawRecord& record) {
    DrawFactsReading reading = readDrawFacts(folder, lock);
    if (!reading.present || reading.failure || !reading.faults.empty()) {
        return;
    }
    DrawFact& fact = reading.facts.at(k);
    const DrawFact before = fact;
    const std::string n3 = n3DigitText(record);
    const std::string n4 = n4DigitText(record);
    if ((!fact.n3.empty() && fact.n3 != n3) || (!fact.n4.empty() && fact.n4 != n4)) {
        fact.payouts = {};
    }
    fact.n3 = n3;
    fact.n4 = n4;
    if (fact.date == 0) {
        fact.date = expectedDrawDate(reading.facts, k);
    }
    if (!(fact == before)) {
        static_cast<void>(writeDrawFacts(folder, reading.facts, lock));
    }
}

RegistrationOutcome writeRegistration(AppState& state, int k, const DrawingEntry& entry,
                                      const HistoryLock& lock) {
    // Both files must take writes before either is touched.
    PredictionFile predictions(state.dataFolder, lock);
    if (!predictions.isOpen()) {
        return refused(fileOpenFailure(predictions.path(), true));
    }
    HistoryFile history(state.dataFolder, lock);
    if (!history.isOpen()) {
        return refused(fileOpenFailure(history.path(), true));
    }
    state.predictionCount = predictions.recordCount();
    state.recordCount = history.recordCount();
    if (historyTooLong(state.recordCount)) {
        return refused(historyTooLongNotice(history.path()));
    }

    DrawRecord previous;
    std::optional<DrawRecord> successor;
    bool readOk = k == 1 || history.read(k - 1, previous);
    if (readOk && k < state.recordCount && isDrawNoInRange(k + 1)) {
        successor.emplace();
        readOk = history.read(k + 1, *successor);
    }
    if (!readOk) {
        return refused(fileReadFailure(history.path()));
    }
    if (k != 1) {
        state.drawHistory.keep(k - 1, previous);
    }

    const RegistrationWrites writes =
        registrationWrites(k, entry, state.recordCount, state.predictionCount, previous, successor);
    for (std::size_t i = 0; i < writes.count; ++i) {
        state.drawHistory.keep(k + static_cast<long long>(i), writes.records[i]);
    }

    // Every file the registration changes becomes the folder's together.
    FolderWrite unit(lock);
    WriteUndo predictionUndo;
    if (writes.resetsNext) {
        const PredictionRecord reset = resetPredictionRecord(k + 1);
        state.predictionTable.keep(k + 1, reset);
        if (!predictions.write(k + 1, reset, &predictionUndo)) {
            return refused(fileWriteFailure(predictions.path()));
        }
        if (!predictions.sync()) {
            static_cast<void>(predictions.putBack(predictionUndo));
            return refused(fileWriteFailure(predictions.path()));
        }
    }
    // The drawing and its successor's new transitions reach the file together.
    WriteUndo historyUndo;
    const bool written = history.write(
        k, std::span<const DrawRecord>(writes.records.data(), writes.count), &historyUndo);
    if (!written || !history.sync()) {
        if (written) {
            static_cast<void>(history.putBack(historyUndo));
        }
        static_cast<void>(predictions.putBack(predictionUndo));
        return refused(fileWriteFailure(history.path()));
    }
    // The reset prediction loses its mark last: a mark left behind vouches for other bytes than
    // the reset record's, so it never counts, and check names it.
    if (writes.resetsNext) {
        const int next = k + 1;
        static_cast<void>(dropStoreMarks(state.dataFolder, lock, std::span<const int>(&next, 1)));
    }
    noteRegistered(state.dataFolder, lock, k, writes.records[0]);
    if (!unit.commit()) {
        return refused(fileWriteFailure(history.path()));
    }
    return {true, Notice{NoticeIcon::None, "登録", kRegisteredMessage}, RegistrationBox::None};
}

}  // namespace

std::optional<RegistrationOutcome> entryRefusal(const RegistrationInput& input) {
    const std::u32string n3 = entryCharacters(input.txtn3);
    const std::u32string n4 = entryCharacters(input.txtn4);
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
    const std::optional<int16_t> box = numberBoxValue(input.txtkai);
    if (!box || !isDrawNoInRange(*box)) {
        return refused(caution(kDrawNoMessage), RegistrationBox::Kai);
    }
    return std::nullopt;
}

RegistrationOutcome registerDrawing(AppState& state, const RegistrationInput& input) {
    if (std::optional<RegistrationOutcome> refusal = entryRefusal(input)) {
        return *refusal;
    }
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Exclusive);
    return registerDrawing(state, input, lock);
}

RegistrationOutcome registerDrawing(AppState& state, const RegistrationInput& input,
                                    const HistoryLock& lock) {
    if (std::optional<RegistrationOutcome> refusal = entryRefusal(input)) {
        return *refusal;
    }
    if (!lock.held()) {
        return refused(*lock.failure());
    }
    const std::u32string n3 = entryCharacters(input.txtn3);
    const std::u32string n4 = entryCharacters(input.txtn4);
    const int k = *numberBoxValue(input.txtkai);
    return writeRegistration(state, k, enteredDrawing(state, input, n3, n4), lock);
}

}  // namespace tevora
