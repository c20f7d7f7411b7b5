/*
 * Dates travel as YYYYMMDD integers and become a serial day count when days are added or a weekday
 * is needed, so the drawing-day rules need no handling of month ends or leap years. A drawing's
 * date comes from the recorded facts first, otherwise it is counted forward one drawing day at a
 * time from the closest earlier recorded date. The text functions build on that result and treat 0
 * as unknown. nextDrawing takes the record count and the facts under a single shared lock.
 */
#include "store/draw_calendar.h"

#include <system_error>

#include "store/data_files.h"
#include "store/numbers.h"
#include "store/record_file.h"

namespace tevora {

namespace {

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1..12, as it indexes the table.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool isCalendarDate(int date) {
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    // The month tests must stay ahead of daysInMonth: for 20241301 they stop the evaluation before
    // month 13 reads past the table.
    return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

// The civil-from-days pair of the proleptic Gregorian calendar, in eras of 400 years.
long long dayNumber(int date) {
    long long year = date / 10000;
    const long long month = date / 100 % 100;
    const long long day = date % 100;
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    year -= month <= 2 ? 1 : 0;
    const long long era = year / 400;
    const long long yearOfEra = year - era * 400;
    // The fraction gives the days before a month counted from March: April is (153 + 2) / 5 = 31,
    // May (306 + 2) / 5 = 61.
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. For 19700101, era 4 gives 584388 and
    // dayOfEra is 135080, so the result is 0.
    return era * 146097 + dayOfEra - 719468;
}

int dateOfDay(long long day) {
    day += 719468;
    const long long era = day / 146097;
    const long long dayOfEra = day - era * 146097;
    // Leap days are taken out before dividing by 365. On the last day of an era, (146096 - 100 + 4
    // - 1) / 365 gives 399; without the last term it would be 400.
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long dayOfMonth = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return static_cast<int>(year * 10000 + month * 100 + dayOfMonth);
}

int weekday(int date) {
    // 1970-01-01 was a Thursday.
    const long long w = (dayNumber(date) + 4) % 7;
    // The remainder takes the sign of a day before 1970: day -5 gives -1, which becomes 6, a
    // Saturday.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

bool isDrawDay(int date) {
    const int w = weekday(date);
    const int monthDay = date % 10000;
    const bool yearEnd = monthDay == 1231 || (monthDay >= 101 && monthDay <= 103);
    return w >= 1 && w <= 5 && !yearEnd;
}

int nextDrawDay(int date) {
    long long day = dayNumber(date);
    int next = 0;
    do {
        // Stepping before testing means date itself is not returned. From 20261230 the search
        // passes 12/31 and 1/1 to 1/3 and stops at 20270104.
        next = dateOfDay(++day);
    } while (!isDrawDay(next));
    return next;
}

int expectedDrawDate(const DrawFacts& facts, int drawNo) {
    // A recorded date wins over the calendar, also for drawings before kCalendarFirstDraw.
    if (const int known = drawDate(facts, drawNo); known != 0) {
        return known;
    }
    if (drawNo < kCalendarFirstDraw || drawNo > kMaxDrawNo) {
        return 0;
    }
    int from = kCalendarFirstDraw;
    int date = kCalendarFirstDate;
    for (int k = drawNo - 1; k >= kCalendarFirstDraw; --k) {
        // A recorded value that is no real day is passed over, since dayNumber would turn it into
        // a wrong starting point.
        if (const int known = drawDate(facts, k); known != 0 && isCalendarDate(known)) {
            from = k;
            date = known;
            break;
        }
    }
    // With 1341 as the nearest dated drawing, 1343 is two steps on. For kCalendarFirstDraw itself
    // neither loop runs.
    for (int k = from; k < drawNo; ++k) {
        date = nextDrawDay(date);
    }
    return date;
}

std::string dateWithWeekday(int date) {
    if (date == 0) {
        return {};
    }
    static constexpr const char* kDays[] = {"日", "月", "火", "水", "木", "金", "土"};
    return shownDate(date) + "(" + kDays[weekday(date)] + ")";
}

std::string drawingDateText(const DrawFacts& facts, std::string_view drawNoText, int recordCount,
                            std::string_view plannedSeparator) {
    const std::optional<int16_t> drawNo = numberBoxValue(drawNoText);
    if (!drawNo || !isDrawNoInRange(*drawNo)) {
        return {};
    }
    const int date = expectedDrawDate(facts, *drawNo);
    if (date == 0) {
        return {};
    }
    return dateWithWeekday(date) +
           (*drawNo > recordCount ? std::string(plannedSeparator) + "予定" : std::string());
}

std::string rangeDatesText(const DrawFacts& facts, int from, int to) {
    const int first = expectedDrawDate(facts, from);
    const int last = expectedDrawDate(facts, to);
    // One unknown end drops the whole range.
    if (first == 0 || last == 0) {
        return {};
    }
    return "（" + shownDate(first) + "〜" + shownDate(last) + "）";
}

NextDrawing nextDrawing(const std::filesystem::path& folder) {
    NextDrawing next;
    std::error_code ec;
    // This must precede the lock, because taking the lock creates the history file. Drawing 1 lies
    // before the calendar, so its date comes out as 0.
    if (std::filesystem::status(resolveDataFile(folder, kHistoryFileName), ec).type() ==
        std::filesystem::file_type::not_found) {
        next.date = expectedDrawDate(DrawFacts{}, next.drawNo);
        return next;
    }
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared);
    if (!lock.held()) {
        next.failure = lock.failure();
        return next;
    }
    const HistoryFile history(folder, OpenMode::Read);
    if (!history.isOpen()) {
        next.failure = fileOpenFailure(history.path());
        return next;
    }
    if (historyTooLong(history.recordCount())) {
        next.failure = historyTooLongNotice(history.path());
        return next;
    }
    next.drawNo = history.recordCount() + 1;
    // A full history yields 10001 with date 0 and no failure.
    if (next.drawNo > kMaxDrawNo) {
        next.drawNo = kMaxDrawNo + 1;
        return next;
    }
    // If the facts cannot be read they are empty here, and the date falls back to the plain
    // calendar count.
    next.date = expectedDrawDate(readDrawFacts(folder, lock).facts, next.drawNo);
    return next;
}

}  // namespace tevora
