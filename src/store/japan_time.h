#pragma once

namespace tevora {

// Japan keeps one offset all year, so Japan time is the UTC time plus nine hours wherever the
// computer is and whatever its time zone says.
inline constexpr long long kJapanOffsetSeconds = 9 * 3600;
// Sales close and the numbers are drawn at 18:30 Japan time on a drawing's day.
inline constexpr int kDrawMinute = 18 * 60 + 30;

struct JapanTime {
    int date = 0;    // YYYYMMDD
    int minute = 0;  // of the day, 0..1439
};

// The date and time in Japan at a moment given in seconds since 1970-01-01 00:00 UTC.
JapanTime japanTime(long long unixSeconds);

// The moment a drawing held on date is drawn, in seconds since 1970 UTC.
long long drawTimeSeconds(int date);
// Whether a drawing held on date has been drawn at now; a drawing of unknown date (0) never is.
bool isDrawnAt(int date, long long now);

}  // namespace tevora
