/*
 * Counts how often each digit falls in each column over a range of drawings, and how odd/even and
 * small/large change from one drawing to the next, then turns the counts into cell texts.
 * rangeTally locks and opens the history, settles the range and walks it once, carrying the
 * previous record along so that neighbours can be compared. defaultView picks the last drawings
 * and passes them to rangeTally as if they had been typed. Trouble comes back as a Notice in the
 * outcome, while the caller's AppState receives the fresh record count and the records kept on the
 * way.
 */
#include "statistics/range_tally.h"

#include <algorithm>
#include <span>

#include "store/data_files.h"
#include "store/history_check.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"

namespace tevora {

namespace {

constexpr std::string_view kNoCount = "*";
constexpr int kDefaultSpan = 30;

// The game's columns of one record, with their index in the tally arrays.
struct GameColumns {
    // The spans own nothing: they look into the record given to columnsOf and must not outlive it.
    std::span<const int16_t> digits;
    std::span<const int16_t> odd;
    std::span<const int16_t> large;
    std::size_t firstColumn;  // N3 has no thousands column
};

GameColumns columnsOf(Game game, const DrawRecord& r) {
    if (game == Game::N4) {
        return {r.n4Digit, r.n4Odd, r.n4High, 0};
    }
    // Entry 0 of an N3 array is the hundreds digit and belongs in tally column 1, so the thousands
    // column stays at zero.
    return {r.n3Digit, r.n3Odd, r.n3High, 1};
}

bool isFlag(int16_t value) {
    return value == 0 || value == 1;
}

// Adds one pair of consecutive flags; a flag that is neither 0 nor 1 has no counter.
void countChange(std::array<int16_t, 4>& counters, int16_t previous, int16_t current) {
    if (isFlag(previous) && isFlag(current)) {
        // Previous 1 and current 0 give slot 2 x 1 + 0 = 2. The flag check keeps the index within
        // the four slots.
        ++counters[static_cast<std::size_t>(2 * previous + current)];
    }
}

void countDrawing(Game game, const DrawRecord& record, RangeCounts& counts) {
    const GameColumns cols = columnsOf(game, record);
    for (std::size_t i = 0; i < cols.digits.size(); ++i) {
        const int16_t digit = cols.digits[i];
        // The digit becomes an array index, so a value outside 0 to 9 is dropped here; the
        // drawing's other columns still count.
        if (digit >= 0 && digit <= 9) {
            ++counts.digitCounts[cols.firstColumn + i][static_cast<std::size_t>(digit)];
        }
    }
}

void countChanges(Game game, const DrawRecord& previous, const DrawRecord& current,
                  RangeCounts& counts) {
    const GameColumns before = columnsOf(game, previous);
    const GameColumns now = columnsOf(game, current);
    for (std::size_t i = 0; i < now.digits.size(); ++i) {
        const std::size_t column = now.firstColumn + i;
        countChange(counts.oddEvenChanges[column], before.odd[i], now.odd[i]);
        countChange(counts.smallLargeChanges[column], before.large[i], now.large[i]);
    }
}

// The first range check that applies, in the order the user is told about them. A value that
// does not fit 16 bits takes no part in the first check and fails the last.
std::optional<std::string_view> rangeFailure(int recordCount, std::string_view startText,
                                             std::string_view endText,
                                             const std::optional<int16_t>& start,
                                             const std::optional<int16_t>& end) {
    // Runs before the test for empty boxes: with 100 drawings, 200 in one box and nothing in the
    // other is reported as beyond the last.
    if ((start && *start > recordCount) || (end && *end > recordCount)) {
        return kRangeBeyondLast;
    }
    if (startText.empty() || endText.empty()) {
        return kRangeNotEntered;
    }
    // Testing for missing numbers first guards the dereferences after it. Equal ends pass: a range
    // of one drawing has digits to count but no changes.
    if (!start || !end || *end < *start || *start < 1 || *end < 1) {
        return kRangeInvalid;
    }
    return std::nullopt;
}

}  // namespace

std::string gameIndicatorText(Game game) {
    return game == Game::N4 ? "４" : "３";
}

std::string tallyHeading(const TallyOutcome& tally, std::string_view startText,
                         std::string_view endText) {
    // Quotes the texts as given, not the range counted, which rangeTally may have cut.
    std::string heading = "ﾅﾝﾊﾞｰｽﾞ" + tally.gameIndicator + "  第" + std::string(startText) +
                          "回から第" + std::string(endText) + "回までの統計";
    if (tally.skipped > 0) {
        heading += "（読めない " + decimalText(tally.skipped) + "回を除く）";
    }
    return heading;
}

StatisticsCells cellTexts(Game game, const RangeCounts& counts) {
    StatisticsCells cells;
    for (int column = 0; column < kTallyColumns; ++column) {
        const bool shown = game == Game::N4 || column > 0;
        for (std::size_t d = 0; d < 10; ++d) {
            cells.digits[column][d] =
                shown ? decimalText(counts.digitCounts[column][d]) : std::string(kNoCount);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            cells.oddEven[column][k] =
                shown ? decimalText(counts.oddEvenChanges[column][k]) : std::string(kNoCount);
            cells.smallLarge[column][k] =
                shown ? decimalText(counts.smallLargeChanges[column][k]) : std::string(kNoCount);
        }
    }
    // Totals get no star: for N3 they are the sums of the three columns that remain.
    for (std::size_t d = 0; d < 10; ++d) {
        cells.totals[d] = decimalText(counts.totals[d]);
    }
    return cells;
}

TallyOutcome rangeTally(AppState& state, Game game, std::string_view startText,
                        std::string_view endText, RangeChecks checks,
                        UnreadableDrawings unreadable) {
    TallyOutcome outcome;
    outcome.gameIndicator = gameIndicatorText(game);

    // Held until the function returns, so the record count and the records read belong to the same
    // state of the history.
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
    if (!lock.held()) {
        outcome.notice = lock.failure();
        return outcome;
    }
    HistoryFile file(state.dataFolder, OpenMode::Read);
    if (!file.isOpen()) {
        outcome.notice = fileOpenFailure(file.path());
        return outcome;
    }
    // Stored before the range checks, so that the caller has the fresh count even when a check
    // fails.
    state.recordCount = file.recordCount();

    const std::optional<int16_t> start = numberBoxValue(startText);
    const std::optional<int16_t> end = numberBoxValue(endText);
    // A last below first is an empty range. Unchecked texts that give no numbers keep it, and the
    // tally ends with zero counts instead of a notice.
    int first = 0;
    int last = -1;
    if (checks == RangeChecks::Apply) {
        if (const auto failure = rangeFailure(state.recordCount, startText, endText, start, end)) {
            outcome.notice = caution(std::string(*failure));
            return outcome;
        }
        first = *start;
        last = *end;
    } else if (start && end) {
        // Unchecked, the range is cut to the drawings the file holds.
        first = std::max<int>(*start, 1);
        // Over 100 drawings, 0 to 150 becomes 1 to 100, and 120 to 150 becomes 120 to 100, which
        // the loop treats as empty.
        last = std::min<int>(*end, state.recordCount);
    }

    // The range ends at a 16-bit number and a column gains at most one per drawing, so the 16-bit
    // counters cannot overflow.
    RangeCounts counts;
    DrawRecord previous;
    DrawRecord current;
    const bool keepRecords = last > first;
    const bool skip = unreadable == UnreadableDrawings::Skip;
    // Whether a drawing is whole depends on the record stored before it.
    if (skip && first > 1 && first <= last && !file.read(first - 1, previous)) {
        outcome.notice = fileReadFailure(file.path());
        return outcome;
    }
    bool previousCounts = false;
    for (int r = first; r <= last; ++r) {
        if (!file.read(r, current)) {
            // Stops without cells or counts, but records already passed to drawHistory stay there.
            outcome.notice = fileReadFailure(file.path());
            return outcome;
        }
        const bool whole = !skip || drawingState(current, previous, r) == DrawingState::Whole;
        if (whole) {
            countDrawing(game, current, counts);
            // The record read ahead of the range serves drawingState alone; r > first keeps it out
            // of the pairs. When skipping, a damaged drawing 5 drops both pairs 4-5 and 5-6.
            if (r > first && (!skip || previousCounts)) {
                countChanges(game, previous, current, counts);
            }
        } else {
            ++outcome.skipped;
        }
        if (keepRecords) {
            state.drawHistory.keep(r, current);
        }
        // Carried over even from a skipped drawing, because the next one is judged against the
        // record stored before it.
        previous = current;
        previousCounts = whole;
    }
    for (int column = 0; column < kTallyColumns; ++column) {
        for (std::size_t d = 0; d < 10; ++d) {
            counts.totals[d] += counts.digitCounts[column][d];
        }
    }
    outcome.cells = cellTexts(game, counts);
    outcome.counts = counts;
    return outcome;
}

DefaultViewOutcome defaultView(AppState& state) {
    DefaultViewOutcome view;
    // Held across the count and the tally, so that the range is the history's last drawings as
    // the tally reads them; the tally's own shared lock is granted beside it.
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
    if (!lock.held()) {
        view.tally.gameIndicator = gameIndicatorText(Game::N4);
        view.tally.notice = lock.failure();
        return view;
    }
    int recordCount = 0;
    {
        HistoryFile file(state.dataFolder, OpenMode::Read);
        // A file that does not open counts as empty here; rangeTally tries it again and reports
        // the failure.
        recordCount = file.isOpen() ? file.recordCount() : 0;
    }
    if (recordCount > 0) {
        // Both ends belong to the range, hence 29: 100 drawings give 71 to 100, and 12 give 1 to
        // 12.
        view.startText = decimalText(std::max(recordCount - (kDefaultSpan - 1), 1));
        view.endText = decimalText(recordCount);
    }
    view.tally = rangeTally(state, Game::N4, view.startText, view.endText, RangeChecks::Skip);
    // The tally's own notice goes first. A load notice is added to a finished tally, whose cells
    // remain.
    if (!view.tally.notice) {
        view.tally.notice = historyLoadNotice(state.dataFolder);
    }
    return view;
}

}  // namespace tevora
