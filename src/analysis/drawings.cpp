/*
 * Reads a range of drawings from the history file and keeps the whole ones as digits for analysis.
 * readDrawings checks that the file exists, takes the shared lock, opens the file, settles the
 * range against its record count and reads the records; selectDrawings then filters them. Each
 * refusal or failure returns early with a notice and no drawings.
 */
#include "analysis/drawings.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "store/data_files.h"
#include "store/history_check.h"
#include "store/history_lock.h"

namespace tevora {

namespace {

bool historyExists(const std::filesystem::path& folder) {
    // A link to nowhere is no missing file: it is opened, and refused.
    return dataFileKind(resolveDataFile(folder, kHistoryFileName)) != DataFileKind::Missing;
}

// The checked from..to of a choice, or the notice that refuses it.
std::optional<Notice> resolveRange(const RangeChoice& choice, int recordCount, int& from, int& to) {
    if (recordCount <= 0) {
        return caution(std::string(kNothingRegistered));
    }
    // latest wins over from and to when both are given. It is cut at drawing 1: the latest 10 of 4
    // drawings gives 1..4.
    if (choice.latest) {
        if (*choice.latest < 1) {
            return caution(std::string(kLatestInvalid));
        }
        to = recordCount;
        from = std::max(1, recordCount - *choice.latest + 1);
        return std::nullopt;
    }
    from = choice.from.value_or(1);
    to = choice.to.value_or(recordCount);
    // Tested before the order of the bounds, so 0..500 of 300 drawings is refused as beyond the
    // last one, not as an invalid range.
    if (from > recordCount || to > recordCount) {
        return caution(std::string(kAnalysisBeyondLast));
    }
    if (from < 1 || to < 1 || to < from) {
        return caution(std::string(kAnalysisRangeInvalid));
    }
    return std::nullopt;
}

}  // namespace

AnalysisDrawings selectDrawings(std::span<const DrawRecord> records, Game game, int from, int to) {
    AnalysisDrawings drawings;
    drawings.game = game;
    drawings.from = from;
    drawings.to = to;
    // Drawings past the records count as skipped below: 5..12 with 10 records reads 5..10 and adds
    // 2.
    const int last = std::min(to, static_cast<int>(records.size()));
    const DrawRecord none{};
    for (int n = std::max(from, 1); n <= last; ++n) {
        const DrawRecord& record = records[static_cast<std::size_t>(n - 1)];
        // Drawing 1 has no predecessor, so an empty record stands in for it.
        const DrawRecord& previous = n > 1 ? records[static_cast<std::size_t>(n - 2)] : none;
        if (drawingState(record, previous, n) != DrawingState::Whole) {
            ++drawings.skipped;
            continue;
        }
        DrawnDigits digits{};
        for (int c = 0; c < drawings.columns(); ++c) {
            const auto i = static_cast<std::size_t>(c);
            digits[i] =
                static_cast<int8_t>(game == Game::N3 ? record.n3Digit[i] : record.n4Digit[i]);
        }
        drawings.digits.push_back(digits);
        drawings.drawNos.push_back(n);
    }
    // Drawings of the range beyond the records given are not there to be read.
    drawings.skipped += std::max(0, to - std::max(last, from - 1));
    return drawings;
}

DrawingsOutcome readDrawings(const std::filesystem::path& folder, Game game,
                             const RangeChoice& choice) {
    DrawingsOutcome outcome;
    if (!historyExists(folder)) {
        outcome.notice = caution(std::string(kNothingRegistered));
        return outcome;
    }
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared);
    if (!lock.held()) {
        // A lock that is not held may come without a failure of its own; the busy notice then
        // fills in.
        outcome.notice = lock.failure().value_or(lockBusyNotice());
        outcome.fileFailure = true;
        return outcome;
    }
    HistoryFile file(folder, OpenMode::Read);
    if (!file.isOpen()) {
        outcome.notice = fileOpenFailure(file.path());
        outcome.fileFailure = true;
        return outcome;
    }
    outcome.recordCount = std::min(file.recordCount(), kMaxDrawNo);
    int from = 0;
    int to = 0;
    if (auto refused = resolveRange(choice, outcome.recordCount, from, to)) {
        outcome.notice = std::move(refused);
        return outcome;
    }
    // The record before the range tells whether the first one is whole.
    std::vector<DrawRecord> records(static_cast<std::size_t>(to));
    // Slots before from - 1 stay empty, because selectDrawings looks no further back than one
    // record. For 50..60 the drawings 49..60 are read into indexes 48..59.
    for (int n = std::max(1, from - 1); n <= to; ++n) {
        if (!file.read(n, records[static_cast<std::size_t>(n - 1)])) {
            outcome.notice = fileReadFailure(file.path());
            outcome.fileFailure = true;
            return outcome;
        }
    }
    outcome.drawings = selectDrawings(records, game, from, to);
    return outcome;
}

}  // namespace tevora
