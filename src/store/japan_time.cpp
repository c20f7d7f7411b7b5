/*
 * Shifts UTC seconds by Japan's offset and splits them into day and minute, and goes the other way
 * to find when a drawing takes place.
 */
#include "store/japan_time.h"

#include "store/draw_calendar.h"

namespace tevora {

namespace {

constexpr long long kDaySeconds = 86400;

// Division in C++ truncates toward zero; this rounds down, so -1 second falls in day -1, not day
// 0, and the minute stays non-negative.
long long floorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

JapanTime japanTime(long long unixSeconds) {
    const long long local = unixSeconds + kJapanOffsetSeconds;
    const long long day = floorDiv(local, kDaySeconds);
    return {dateOfDay(day), static_cast<int>((local - day * kDaySeconds) / 60)};
}

long long drawTimeSeconds(int date) {
    return dayNumber(date) * kDaySeconds + kDrawMinute * 60LL - kJapanOffsetSeconds;
}

bool isDrawnAt(int date, long long now) {
    return date != 0 && now >= drawTimeSeconds(date);
}

}  // namespace tevora
