#pragma once

#include "store/draw_calendar.h"
#include "store/japan_time.h"

namespace tevora::test {

// The moment of hh:mm in Japan on date (YYYYMMDD), in seconds since 1970 UTC.
inline long long japanMoment(int date, int hh, int mm) {
    return dayNumber(date) * 86400 + hh * 3600 + mm * 60 - kJapanOffsetSeconds;
}

}  // namespace tevora::test
