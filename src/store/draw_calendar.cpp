/*
 * Works out drawing dates by arithmetic on day numbers, so weekday counts need no day-by-day walk.
 * Dates packed as YYYYMMDD become day numbers, are counted or shifted, and are packed again. The
 * count of drawing days in a span takes weekdays less year-end weekdays, and the search for the
 * count-th drawing day bisects on that count. Predicted dates start from the latest usable known
 * date in the facts and go through that search; the text helpers at the end format the results.
 * Nothing is stored between calls.
 */
#include "store/draw_calendar.h"

#include <algorithm>
#include <system_error>

#include "store/data_files.h"
#include "store/numbers.h"
#include "store/record_file.h"

namespace tevora {

namespace {

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

// The month range is tested before daysInMonth, whose table lookup is only valid for 1 to 12.
bool isCalendarDate(int date) {
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

// The civil-from-days pair of the proleptic Gregorian calendar, in eras of 400 years.
long long dayNumber(int date) {
    long long year = date / 10000;
    const long long month = date / 100 % 100;
    const long long day = date % 100;
    // Years are taken to start in March, so that a leap day is the last day of its year and the
    // month lengths follow one formula. For 20040630 the month index is 3 and dayOfYear is (153 *
    // 3 + 2) / 5 + 30 - 1 = 121.
    year -= month <= 2 ? 1 : 0;
    const long long era = year / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int dateOfDay(long long day) {
    day += 719468;
    const long long era = day / 146097;
    const long long dayOfEra = day - era * 146097;
    // The corrections take out the leap days, so that the last day of a leap year is not counted
    // into the next: dayOfEra 1460 gives 1459 / 365 = 3, where 1460 / 365 would give 4.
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
    return static_cast<int>(w < 0 ? w + 7 : w);
}

bool isDrawDay(int date) {
    const int w = weekday(date);
    const int monthDay = date % 10000;
    const bool yearEnd = monthDay == 1231 || (monthDay >= 101 && monthDay <= 103);
    return w >= 1 && w <= 5 && !yearEnd;
}

namespace {

// Division in C++ truncates toward zero; rounding down keeps weeks whole for days before day 4: -1
// by 7 gives -1, not 0.
long long floorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Mondays to Fridays among the days before day (day numbers); day 4, 1970-01-05, was a Monday.
long long weekdaysBefore(long long day) {
    // The count is relative to day 4 and negative before it, so only the difference of two counts
    // has meaning. The cap of 5 keeps Saturday and Sunday from adding to their week.
    const long long weeks = floorDiv(day - 4, 7);
    return weeks * 5 + std::min<long long>(day - 4 - weeks * 7, 5);
}

// Of the year-end days 12/31 to 1/3 falling on a weekday, those after day `after` up to `upTo`.
long long yearEndWeekdays(long long after, long long upTo) {
    long long count = 0;
    const int firstYear = dateOfDay(after) / 10000;
    const int lastYear = dateOfDay(upTo) / 10000;
    for (int year = firstYear; year <= lastYear; ++year) {
        for (const int date :
             {year * 10000 + 101, year * 10000 + 102, year * 10000 + 103, year * 10000 + 1231}) {
            const long long day = dayNumber(date);
            const int w = weekday(date);
            count += day > after && day <= upTo && w >= 1 && w <= 5 ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

// The + 1 on both ends leaves out after and includes upTo. From 20261230 to 20270104 there are 3
// weekdays, 2 of them year-end days, so the result is 1.
long long drawDaysBetween(int after, int upTo) {
    const long long from = dayNumber(after);
    const long long to = dayNumber(upTo);
    if (to <= from) {
        return 0;
    }
    return weekdaysBefore(to + 1) - weekdaysBefore(from + 1) - yearEndWeekdays(from, to);
}

int drawDayAfter(int date, long long count) {
    if (count <= 0) {
        return date;
    }
    // Every 7 days hold at least 5 weekdays and every year at most 4 year-end days, so the day
    // lies within twice count and two weeks; the least day that far is found by halving.
    const long long from = dayNumber(date);
    long long low = from + 1;
    long long high = from + 2 * count + 14;
    // The count never falls as the day grows, and high always satisfies it. The least day that
    // reaches count is therefore itself a drawing day.
    while (low < high) {
        const long long mid = low + (high - low) / 2;
        if (drawDaysBetween(date, dateOfDay(mid)) >= count) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return dateOfDay(low);
}

int nextDrawDay(int date) {
    // A weekend and the year's end together skip at most six days: walked, not searched. Day 4,
    // 1970-01-05, was a Monday.
    for (long long day = dayNumber(date) + 1;; ++day) {
        // Here 0 is Monday and 5 and 6 are the weekend, unlike weekday(). The second % 7 keeps
        // days before day 4 in range.
        const long long w = ((day - 4) % 7 + 7) % 7;
        if (w >= 5) {
            continue;
        }
        const int next = dateOfDay(day);
        const int monthDay = next % 10000;
        if (monthDay != 1231 && (monthDay < 101 || monthDay > 103)) {
            return next;
        }
    }
}

int expectedDrawDate(const DrawFacts& facts, int drawNo) {
    if (const int known = drawDate(facts, drawNo); known != 0) {
        return known;
    }
    if (drawNo < kCalendarFirstDraw || drawNo > kMaxDrawNo) {
        return 0;
    }
    int from = kCalendarFirstDraw;
    int date = kCalendarFirstDate;
    // The search runs back from the drawing before drawNo, so fewer days are counted and later
    // dates are ignored. With no known date, drawing 1342 is 3 drawing days after 20040630, which
    // gives 20040705.
    const int knownEnd = std::min(drawNo - 1, static_cast<int>(facts.drawings.size()));
    for (int k = knownEnd; k >= kCalendarFirstDraw; --k) {
        if (const int known = drawDate(facts, k); known != 0 && isCalendarDate(known)) {
            from = k;
            date = known;
            break;
        }
    }
    return drawDayAfter(date, drawNo - from);
}

std::string dateWithWeekday(int date) {
    if (date == 0) {
        return {};
    }
    static constexpr const char* kDays[] = {"日", "月", "火", "水", "木", "金", "土"};
    return shownDate(date) + "(" + kDays[weekday(date)] + ")";
}

std::string rangeDatesText(const DrawFacts& facts, int from, int to) {
    const int first = expectedDrawDate(facts, from);
    const int last = expectedDrawDate(facts, to);
    if (first == 0 || last == 0) {
        return {};
    }
    return "（" + shownDate(first) + "〜" + shownDate(last) + "）";
}

}  // namespace tevora
