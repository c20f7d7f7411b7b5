/*
 * Compares the registered history with the clock to find which drawings are already drawn but not
 * registered, and words the result for windows and the command line. drawingsDue does the
 * comparison, taking each date from expectedDrawDate, and the text functions turn its result into
 * Japanese. They look dates up again, so they need the same facts and recordCount the result was
 * made from. folderDrawingsDue collects those inputs from a data folder first.
 */
#include "store/drawings_due.h"

#include <system_error>

#include "store/data_files.h"
#include "store/draw_calendar.h"
#include "store/japan_time.h"
#include "store/numbers.h"
#include "store/record_file.h"

namespace tevora {

namespace {

// Gives 0 both for an empty history and for a last drawing of unknown date, so callers test for 0
// before they trust a comparison.
int lastRegisteredDate(const DrawFacts& facts, int recordCount) {
    return recordCount >= 1 ? expectedDrawDate(facts, recordCount) : 0;
}

// The last drawing drawn by now. Dates rise with the drawings, so the drawn ones come first; a
// drawing before the calendar whose date is unknown was drawn long ago.
int lastDrawnAt(const DrawFacts& facts, long long now) {
    // Binary search between two ends that are never looked up themselves: 0 stands for drawn,
    // kMaxDrawNo + 1 for not drawn. The first probe is 5000; if that is drawn, the next is 7500.
    // The result is 0 when no probe counts as drawn.
    int low = 0;                // drawn
    int high = kMaxDrawNo + 1;  // not drawn, or beyond the calendar
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        const int date = expectedDrawDate(facts, mid);
        // An unknown date from kCalendarFirstDraw on counts as not drawn, which keeps the search
        // below drawings the calendar cannot date.
        const bool drawn = date == 0 ? mid < kCalendarFirstDraw : isDrawnAt(date, now);
        (drawn ? low : high) = mid;
    }
    return low;
}

}  // namespace

DrawingsDue drawingsDue(const DrawFacts& facts, int recordCount, long long now) {
    DrawingsDue due;
    due.today = japanTime(now).date;
    const int registeredDate = lastRegisteredDate(facts, recordCount);
    // Only a strictly earlier day is behind; on the day of the last registered drawing the clock
    // is accepted.
    due.clockBehind = registeredDate != 0 && due.today < registeredDate;
    due.lastDrawn = lastDrawnAt(facts, now);
    due.lastDrawnDate = expectedDrawDate(facts, due.lastDrawn);
    const int first = recordCount + 1;
    // A full history gives kMaxDrawNo + 1, which drawingsDueLine takes to mean that no drawing is
    // left.
    due.nextDraw = std::min(first, kMaxDrawNo + 1);
    due.nextDate = expectedDrawDate(facts, due.nextDraw);
    // Returning here leaves dueFrom at 0, so dueCount() is 0 and nextDraw stays the drawing right
    // after the last registered one.
    if (due.nextDate == 0 || due.clockBehind || due.lastDrawn < first) {
        return due;
    }
    due.dueFrom = first;
    due.dueTo = due.lastDrawn;
    // With 7105 registered and 7147 last drawn, 7106 to 7147 are due, 42 in all, and the next
    // drawing moves on to 7148.
    due.nextDraw = due.lastDrawn + 1;
    due.nextDate = expectedDrawDate(facts, due.nextDraw);
    return due;
}

bool storedBeforeDrawing(const DrawFacts& facts, int recordCount, bool registered, int drawNo,
                         long long now) {
    if (registered) {
        return false;
    }
    // A clock set back would make a past drawing look undrawn, so a date before the last
    // registered drawing's rules the claim out before the drawing's own date is considered.
    const int registeredDate = lastRegisteredDate(facts, recordCount);
    if (registeredDate != 0 && japanTime(now).date < registeredDate) {
        return false;
    }
    const int date = expectedDrawDate(facts, drawNo);
    return date == 0 || !isDrawnAt(date, now);
}

// The registered date shown here is known, because drawingsDue sets clockBehind only when it is
// not 0.
std::string clockBehindText(const DrawFacts& facts, const DrawingsDue& due, int recordCount) {
    if (!due.clockBehind) {
        return {};
    }
    return "コンピューターの日付（" + shownDate(due.today) + "）が、登録済みの最終回（第" +
           std::to_string(recordCount) + "回 " + shownDate(lastRegisteredDate(facts, recordCount)) +
           "）より前です。日付と時刻の設定を確かめてください。";
}

namespace {

// "第7106回（2026-11-03）" for the one drawing of the evening, not a range of one.
std::string oneDueText(const DrawFacts& facts, const DrawingsDue& due,
                       std::string (*dateText)(int)) {
    // The caller picks the date style through dateText: dashes in the notice, slashes in the main
    // window's line.
    return "第" + std::to_string(due.dueFrom) + "回（" +
           dateText(expectedDrawDate(facts, due.dueFrom)) + "）";
}

}  // namespace

std::string dueDrawingsText(const DrawFacts& facts, const DrawingsDue& due) {
    if (due.dueCount() == 0) {
        return {};
    }
    if (due.dueCount() == 1) {
        return oneDueText(facts, due, isoDate) + "は抽せん済みで、当選数字が未登録です。";
    }
    return "第" + std::to_string(due.dueFrom) + "回〜第" + std::to_string(due.dueTo) + "回（" +
           std::to_string(due.dueCount()) + "回、" + isoDate(expectedDrawDate(facts, due.dueFrom)) +
           "〜" + isoDate(expectedDrawDate(facts, due.dueTo)) +
           "）は抽せん済みで、当選数字が未登録です。";
}

std::string drawingDateText(const DrawFacts& facts, std::string_view drawNoText, int recordCount,
                            long long now, std::string_view plannedSeparator,
                            std::string_view drawnWord) {
    const std::optional<int16_t> drawNo = numberBoxValue(drawNoText);
    if (!drawNo || !isDrawNoInRange(*drawNo)) {
        return {};
    }
    const int date = expectedDrawDate(facts, *drawNo);
    if (date == 0) {
        return {};
    }
    // Being registered is decided before the clock is asked, so a wrong clock cannot mark a
    // registered drawing as planned.
    if (*drawNo <= recordCount) {
        return dateWithWeekday(date);
    }
    if (isDrawnAt(date, now)) {
        // Without a drawnWord the separator is dropped too, so the text does not end in a dangling
        // separator.
        return dateWithWeekday(date) +
               (drawnWord.empty() ? std::string()
                                  : std::string(plannedSeparator) + std::string(drawnWord));
    }
    return dateWithWeekday(date) + std::string(plannedSeparator) + "予定";
}

std::string dueShortText(const DrawingsDue& due) {
    // This must come before the count: drawingsDue reports nothing due when the clock is behind,
    // and the caution would be lost as an empty text.
    if (due.clockBehind) {
        return "時計の日付を確認";
    }
    if (due.dueCount() == 0) {
        return {};
    }
    return "まとめて登録(" + std::to_string(due.dueCount()) + "回)";
}

std::string drawingsDueLine(const DrawFacts& facts, const DrawingsDue& due, int recordCount) {
    if (due.clockBehind) {
        return clockBehindText(facts, due, recordCount);
    }
    if (due.nextDraw > kMaxDrawNo) {
        return {};
    }
    std::string line = "次の抽せん 第" + std::to_string(due.nextDraw) + "回 " +
                       (due.nextDate == 0 ? std::string("（抽選日不明）")
                                          : dateWithWeekday(due.nextDate) + " 18:30");
    if (due.dueCount() == 1) {
        line += "　未登録の抽せん済みの回 " + oneDueText(facts, due, shownDate);
    } else if (due.dueCount() > 0) {
        line += "　未登録の抽せん済みの回 第" + std::to_string(due.dueFrom) + "回〜第" +
                std::to_string(due.dueTo) + "回（" + std::to_string(due.dueCount()) + "回、" +
                shownDate(expectedDrawDate(facts, due.dueFrom)) + "〜" +
                shownDate(expectedDrawDate(facts, due.dueTo)) + "）";
    }
    return line;
}

FolderDue folderDrawingsDue(const std::filesystem::path& folder, long long now) {
    FolderDue out;
    std::error_code ec;
    // With the error code, status does not throw. Only a file that is certainly absent counts as
    // an empty history; other errors go on to the steps below, which can report a failure.
    if (std::filesystem::status(resolveDataFile(folder, kHistoryFileName), ec).type() ==
        std::filesystem::file_type::not_found) {
        out.due = drawingsDue(out.facts, 0, now);
        return out;
    }
    // Held until the function returns, so the record count and the facts are read under the same
    // lock.
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared);
    if (!lock.held()) {
        out.failure = lock.failure();
        return out;
    }
    const HistoryFile history(folder, OpenMode::Read);
    if (!history.isOpen()) {
        out.failure = fileOpenFailure(history.path());
        return out;
    }
    // Refuses an overlong history before its count is narrowed to int.
    if (historyTooLong(history.recordCount())) {
        out.failure = historyTooLongNotice(history.path());
        return out;
    }
    out.recordCount = static_cast<int>(history.recordCount());
    // Only the facts are taken; faults in reading them are not reported as a failure of the
    // folder.
    out.facts = readDrawFacts(folder, lock).facts;
    out.due = drawingsDue(out.facts, out.recordCount, now);
    return out;
}

}  // namespace tevora
