#pragma once

#include "store/draw_facts.h"

namespace tevora {

// Since this drawing a drawing has been held every Monday to Friday except 12/31 to 1/3.
inline constexpr int kCalendarFirstDraw = 1339;
inline constexpr int kCalendarFirstDate = 20040630;

// A real day of the Gregorian calendar, as YYYYMMDD.
bool isCalendarDate(int date);
// Days since 1970-01-01 of a calendar date, and back.
long long dayNumber(int date);
int dateOfDay(long long day);
// 0 for Sunday .. 6 for Saturday.
int weekday(int date);

// Whether the calendar holds a drawing on date.
bool isDrawDay(int date);
// The first drawing day after date.
int nextDrawDay(int date);
// The count-th drawing day after date (date itself for 0), and the drawing days after `after` up
// to and including upTo; both counted, not walked.
int drawDayAfter(int date, long long count);
long long drawDaysBetween(int after, int upTo);

// The date of drawing n: known from facts, or for a drawing of the calendar counted on from the
// last drawing at or after kCalendarFirstDraw whose date is known (the calendar's first drawing
// when none is). 0 when neither tells.
int expectedDrawDate(const DrawFacts& facts, int drawNo);

// "2026/11/03(火)": a date with its day of the week; "" for 0.
std::string dateWithWeekday(int date);

// "（2024/01/05〜2026/11/02）" for a range of drawings; "" when a date is unknown.
std::string rangeDatesText(const DrawFacts& facts, int from, int to);

}  // namespace tevora
