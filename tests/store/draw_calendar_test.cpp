/*
 * Checks the arithmetic that gives a drawing number its date. Dates are integers such as 20261102,
 * and 0 stands for unknown. A known date in DrawFacts is taken as it is, and later drawings are
 * counted on from it. The results are compared with the shipped history and with a plain
 * day-by-day walk, which serves as the reference for the counted version.
 */
#include "store/draw_calendar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace tevora {
namespace {

// The dates of the shipped history, drawing n at [n - 1].
DrawFacts shippedDates() {
    // The macro must be a string literal, since it is joined to the file name at compile time. If
    // the file cannot be opened, the facts stay empty and the caller's size check fails.
    std::ifstream in(TEVORA_SHIPPED_DATA "/numbers-history.csv");
    DrawFacts facts;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const int drawNo = std::stoi(line.substr(0, line.find(',')));
        // The date is ten characters long. For example, "2026-11-02" is cut into "2026", "11" and
        // "02", which join to 20261102.
        const std::string date = line.substr(line.find(',') + 1, 10);
        facts.at(drawNo).date =
            std::stoi(date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2));
    }
    return facts;
}

TEST(DrawCalendar, RuleGivesEveryRealDateSinceItsFirstDrawing) {
    const DrawFacts real = shippedDates();
    ASSERT_EQ(real.drawings.size(), 7105U);
    EXPECT_EQ(drawDate(real, kCalendarFirstDraw), kCalendarFirstDate);
    int exceptions = 0;
    int date = kCalendarFirstDate;
    for (int n = kCalendarFirstDraw + 1; n <= 7105; ++n) {
        // Steps on from the rule's own last result rather than from the real date, so a wrong step
        // is not hidden by the next one.
        date = nextDrawDay(date);
        exceptions += date != drawDate(real, n) ? 1 : 0;
    }
    EXPECT_EQ(exceptions, 0);
    // Counted from the calendar's first drawing alone, the last one lands on its real date too.
    EXPECT_EQ(expectedDrawDate(DrawFacts{}, 7105), 20261102);
}

TEST(DrawCalendar, NextDrawingOfTheRealHistory) {
    const DrawFacts real = shippedDates();
    EXPECT_EQ(expectedDrawDate(real, 7106), 20261103);
    EXPECT_EQ(expectedDrawDate(real, 7105), 20261102);  // known dates are kept
    // Drawings 7106 to 7109 fall on Tuesday the 3rd to Friday the 6th, so 7110 moves to Monday the
    // 9th.
    EXPECT_EQ(expectedDrawDate(real, 7110), 20261109);  // over a weekend
    EXPECT_EQ(expectedDrawDate(real, 1000), drawDate(real, 1000));
    EXPECT_EQ(expectedDrawDate(DrawFacts{}, 1000), 0);  // weekly before the calendar: unknown
}

TEST(DrawCalendar, CountsOnFromTheLastKnownDate) {
    DrawFacts facts;
    facts.at(5000).date = 20160104;  // a Monday
    EXPECT_EQ(expectedDrawDate(facts, 5001), 20160105);
    EXPECT_EQ(expectedDrawDate(facts, 5005), 20160111);
}

TEST(DrawCalendar, NextDrawDay) {
    struct Case {
        const char* name;
        int from;
        int next;
    };
    // Nothing is drawn at weekends or from 31 December to 3 January. After 30 December 2025 the
    // 4th is a Sunday, which gives the 5th; after 30 December 2021 the 4th is a Tuesday and is
    // taken.
    const Case cases[] = {
        {"weekday", 20261103, 20261104},
        {"friday", 20261106, 20261109},
        {"year end 2025", 20251230, 20260105},
        {"year end on a weekend 2021", 20211230, 20220104},
        {"year end 2004", 20041230, 20050104},
        {"leap day", 20240228, 20240229},
        {"from a new year holiday", 20270102, 20270104},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextDrawDay(c.from), c.next) << c.name;
    }
}

TEST(DrawCalendar, RangeDates) {
    DrawFacts facts;
    facts.at(7105).date = 20261102;
    EXPECT_EQ(rangeDatesText(facts, 7100, 7106), "（2026/10/26〜2026/11/03）");
    // Drawing 6 lies before the calendar and has no date, so the whole text is empty rather than
    // half a range.
    EXPECT_EQ(rangeDatesText(facts, 6, 7105), "");
}

// The dates are counted, not walked; walking day by day is the rule they must give.
TEST(DrawCalendar, CountedDatesAgreeWithTheWalkOverTheWholeRange) {
    // Moves one day before it tests, so a drawing day leads to the following one and never to
    // itself.
    const auto walk = [](int date) {
        long long day = dayNumber(date);
        do {
            date = dateOfDay(++day);
        } while (!isDrawDay(date));
        return date;
    };
    DrawFacts anchored;
    anchored.at(5000).date = 20160104;
    anchored.at(6000).date = 20200103;  // a year-end holiday as a known date: counted on from it
    const DrawFacts none;
    // The cast gives both list elements the same pointer type; without it the list's type could
    // not be deduced.
    for (const DrawFacts* facts : {static_cast<const DrawFacts*>(&anchored), &none}) {
        const DrawFacts& f = *facts;
        int date = kCalendarFirstDate;
        for (int n = kCalendarFirstDraw; n <= kMaxDrawNo; ++n) {
            if (n > kCalendarFirstDraw) {
                // A known date wins even where the rule would give another day, and the walk
                // continues from it.
                date = drawDate(f, n) != 0 ? drawDate(f, n) : walk(date);
            }
            ASSERT_EQ(expectedDrawDate(f, n), date) << n << (facts == &none ? "" : " anchored");
        }
    }
    for (int date = 20041225; date <= 20060110; date = dateOfDay(dayNumber(date) + 1)) {
        ASSERT_EQ(nextDrawDay(date), walk(date)) << date;
        // A year has at most 262 weekdays, so counting 300 drawings crosses a year end from any
        // start date.
        ASSERT_EQ(drawDayAfter(date, 300), [&] {
            int d = date;
            for (int k = 0; k < 300; ++k) {
                d = walk(d);
            }
            return d;
        }()) << date;
    }
}

TEST(DrawCalendar, DaysAndDates) {
    // Includes days before 1970, the missing leap day of 1900 and the existing one of 2000.
    for (const int date : {19700101, 19000301, 20000229, 20261231, 99991231}) {
        EXPECT_EQ(dateOfDay(dayNumber(date)), date) << date;
    }
    EXPECT_EQ(weekday(20261103), 2);  // a Tuesday
    EXPECT_TRUE(isCalendarDate(20240229));
    EXPECT_FALSE(isCalendarDate(20230229));
    EXPECT_FALSE(isCalendarDate(20231301));
    EXPECT_FALSE(isCalendarDate(20230431));
}

}  // namespace
}  // namespace tevora
