/*
 * Tests which drawings have taken place by a given moment but are not yet registered, and the
 * Japanese texts that tell the user so. The moment is passed in as seconds since 1970 UTC and
 * turned into Japanese time, so the results do not depend on the machine's zone. drawingsDue
 * combines it with the dates of DrawFacts and the last registered number, and the text functions
 * build on its result. storedBeforeDrawing uses the same inputs to decide whether a prediction was
 * stored in time.
 */
#include "store/drawings_due.h"

#include <gtest/gtest.h>

#include <string>

#include "store/draw_calendar.h"
#include "store/japan_time.h"
#include "support/japan_moment.h"

namespace tevora {
namespace {

using test::japanMoment;
constexpr auto japan = japanMoment;

// A history that ends with drawing 7105 on 2026-11-02(月), its later dates by the calendar.
DrawFacts lastDrawingKnown() {
    DrawFacts facts;
    facts.at(7105).date = 20261102;
    return facts;
}

TEST(DrawingsDue, ByTheClockAroundADrawing) {
    struct Case {
        const char* name;
        long long now;
        int today;
        int next, nextDate;
        // Goes by the clock and not by the history, so it can be lower than the registered 7105.
        int lastDrawn;
        // First and last number due, both included, or both 0 when nothing is due.
        int dueFrom, dueTo;
        bool clockBehind;
        // The mark a prediction stored at now gets: for 7106, and for the next to come.
        bool honest7106, honestNext;
    };
    // A drawing counts as drawn from 18:30 sharp: at 18:29 drawing 7106 is still next, and at
    // 18:30 it is due and 7107 is next. On Saturday 7 November the four drawings from Tuesday to
    // Friday, 7106 to 7109, are due.
    const Case cases[] = {
        {"the evening before", japan(20261102, 20, 0), 20261102, 7106, 20261103, 7105, 0, 0, false,
         true, true},
        {"18:29 on the day", japan(20261103, 18, 29), 20261103, 7106, 20261103, 7105, 0, 0, false,
         true, true},
        {"18:30 sharp: drawn", japan(20261103, 18, 30), 20261103, 7107, 20261104, 7106, 7106, 7106,
         false, false, true},
        {"18:31 on the day", japan(20261103, 18, 31), 20261103, 7107, 20261104, 7106, 7106, 7106,
         false, false, true},
        {"a Saturday", japan(20261107, 12, 0), 20261107, 7110, 20261109, 7109, 7106, 7109, false,
         false, true},
        {"1/3, after the year's last drawing", japan(20270103, 12, 0), 20270103, 7148, 20270104,
         7147, 7106, 7147, false, false, true},
        {"12/31 evening", japan(20261231, 19, 0), 20261231, 7148, 20270104, 7147, 7106, 7147, false,
         false, true},
        // 2027-01-04 02:00 in Japan is 2027-01-03 17:00 UTC, still the 3rd in most of the world.
        {"just past midnight in Japan", japan(20270104, 2, 0), 20270104, 7148, 20270104, 7147, 7106,
         7147, false, false, true},
        {"the last drawing's day before it is drawn", japan(20261102, 10, 0), 20261102, 7106,
         20261103, 7104, 0, 0, false, true, true},
        {"a clock before the last registered drawing", japan(20250601, 12, 0), 20250601, 7106,
         20261103, 6737, 0, 0, true, false, false},
    };
    const DrawFacts facts = lastDrawingKnown();
    for (const Case& c : cases) {
        const DrawingsDue due = drawingsDue(facts, 7105, c.now);
        EXPECT_EQ(due.today, c.today) << c.name;
        EXPECT_EQ(due.nextDraw, c.next) << c.name;
        EXPECT_EQ(due.nextDate, c.nextDate) << c.name;
        EXPECT_EQ(due.lastDrawn, c.lastDrawn) << c.name;
        EXPECT_EQ(due.lastDrawnDate, expectedDrawDate(facts, c.lastDrawn)) << c.name;
        EXPECT_EQ(due.dueFrom, c.dueFrom) << c.name;
        EXPECT_EQ(due.dueTo, c.dueTo) << c.name;
        EXPECT_EQ(due.clockBehind, c.clockBehind) << c.name;
        // When the clock is behind the last registered drawing, neither 7106 nor the next drawing
        // gets the mark, although both lie in that clock's future.
        EXPECT_EQ(storedBeforeDrawing(facts, 7105, false, 7106, c.now), c.honest7106) << c.name;
        EXPECT_EQ(storedBeforeDrawing(facts, 7105, false, c.next, c.now), c.honestNext) << c.name;
        // Drawing 7105 is already registered, so no moment earns it the mark, not even 10:00 on
        // its own day, before its 18:30.
        EXPECT_FALSE(storedBeforeDrawing(facts, 7105, true, 7105, c.now)) << c.name;
    }
}

TEST(DrawingsDue, TheTextsTheyAreToldIn) {
    const DrawFacts facts = lastDrawingKnown();
    const DrawingsDue due = drawingsDue(facts, 7105, japan(20270103, 12, 0));
    // Both ends count: 7147 - 7106 + 1 = 42.
    EXPECT_EQ(dueDrawingsText(facts, due),
              "第7106回〜第7147回（42回、2026-11-03〜2026-12-30）は抽せん済みで、当選数字が未登録"
              "です。");
    EXPECT_EQ(clockBehindText(facts, due, 7105), "");
    EXPECT_EQ(drawingsDueLine(facts, due, 7105),
              "次の抽せん 第7148回 2027/01/04(月) 18:30　未登録の抽せん済みの回 第7106回〜第7147回"
              "（42回、2026/11/03〜2026/12/30）");
    // The last two arguments are the separator and the word shown once the drawing has taken
    // place. Without them, as in the table below, a drawn one shows its date alone.
    EXPECT_EQ(drawingDateText(facts, "7106", 7105, japan(20261103, 18, 31), "\n", "抽せん済み"),
              "2026/11/03(火)\n抽せん済み");
    const DrawingsDue behind = drawingsDue(facts, 7105, japan(20250601, 12, 0));
    EXPECT_EQ(dueDrawingsText(facts, behind), "");
    // With the clock behind, the warning takes the place of the whole line, since a next drawing
    // worked out from that clock would mislead.
    EXPECT_EQ(drawingsDueLine(facts, behind, 7105), clockBehindText(facts, behind, 7105));
    EXPECT_EQ(clockBehindText(facts, behind, 7105),
              "コンピューターの日付（2025/06/01）が、登録済みの最終回（第7105回 2026/11/02）より前"
              "です。日付と時刻の設定を確かめてください。");

    // "予定" only for a drawing not drawn yet.
    struct Case {
        // Text as typed, so it may be empty or no number at all.
        const char* box;
        long long now;
        const char* text;
    };
    // Drawing 6 is a valid number without a known date, while 10001 lies past the last possible
    // drawing. Both give an empty text.
    const Case cases[] = {
        {"7105", japan(20261102, 12, 0), "2026/11/02(月)"},
        {"7106", japan(20261103, 18, 29), "2026/11/03(火) 予定"},
        {"7106", japan(20261103, 18, 31), "2026/11/03(火)"},
        {"7148", japan(20270103, 12, 0), "2027/01/04(月) 予定"},
        {"6", japan(20270103, 12, 0), ""},
        {"", japan(20270103, 12, 0), ""},
        {"x", japan(20270103, 12, 0), ""},
        {"10001", japan(20270103, 12, 0), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawingDateText(facts, c.box, 7105, c.now), c.text) << c.box;
    }
}

TEST(DrawingsDue, AHistoryOfUnknownDatesGoesByTheHistoryAlone) {
    const long long now = japan(20270103, 12, 0);
    // Drawing 30 lies before the calendar's first one, so there is no date to hold against the
    // clock. The next number is then simply the last registered one plus one, its date stays 0,
    // and nothing is due.
    const DrawingsDue due = drawingsDue(DrawFacts{}, 30, now);
    EXPECT_EQ(due.nextDraw, 31);
    EXPECT_EQ(due.nextDate, 0);
    EXPECT_EQ(due.dueCount(), 0);
    EXPECT_FALSE(due.clockBehind);
    // Without a date, a drawing not yet registered counts as still to come.
    EXPECT_TRUE(storedBeforeDrawing(DrawFacts{}, 30, false, 31, now));
    const DrawingsDue empty = drawingsDue(DrawFacts{}, 0, now);
    EXPECT_EQ(empty.nextDraw, 1);
    EXPECT_EQ(empty.dueCount(), 0);
}

TEST(DrawingsDue, JapanTimeWhateverTheZone) {
    // 2026-12-31 15:30 UTC is 2027-01-01 00:30 in Japan.
    const long long moment = dayNumber(20261231) * 86400 + 15 * 3600 + 30 * 60;
    const JapanTime t = japanTime(moment);
    EXPECT_EQ(t.date, 20270101);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(japanTime(-1).date, 19700101);  // 08:59:59 in Japan
    // This is one second before midnight in Japan. The day must be rounded down; division that
    // truncates toward zero would give 19700101.
    EXPECT_EQ(japanTime(-9 * 3600 - 1).date, 19691231);
    EXPECT_EQ(drawTimeSeconds(20261103), japan(20261103, 18, 30));
}

}  // namespace
}  // namespace tevora
