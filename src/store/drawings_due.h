#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "store/draw_facts.h"
#include "store/notice.h"

namespace tevora {

// Where the history stands against the clock: the next drawing to come, the last one drawn, and
// the drawn ones after the last registered drawing that are not registered yet ("due").
struct DrawingsDue {
    int today = 0;      // the date in Japan, YYYYMMDD
    int nextDraw = 1;   // the next drawing to come (at least the one after the last registered)
    int nextDate = 0;   // 0 when unknown
    int lastDrawn = 0;  // the last drawing drawn by now, 0 when unknown
    int lastDrawnDate = 0;
    int dueFrom = 0;  // the due drawings dueFrom..dueTo, none when dueFrom is 0
    int dueTo = 0;
    bool clockBehind = false;  // today is before the last registered drawing's date

    int dueCount() const { return dueFrom == 0 ? 0 : dueTo - dueFrom + 1; }
};

// The drawings due for a history of recordCount drawings whose dates are facts or else the
// calendar, at now (seconds since 1970 UTC). Nothing is due when the drawing after the last
// registered one has no known date, or when the clock is behind the history.
DrawingsDue drawingsDue(const DrawFacts& facts, int recordCount, long long now);

// Whether a prediction for drawNo stored at now may count as made before its drawing: the drawing
// is not registered, its drawing time has not passed (a drawing of no known date goes by the
// history alone) and the clock is not behind the history.
bool storedBeforeDrawing(const DrawFacts& facts, int recordCount, bool registered, int drawNo,
                         long long now);

// The caution a window or the command line shows when the clock is behind the history; "" when
// it is not.
std::string clockBehindText(const DrawFacts& facts, const DrawingsDue& due, int recordCount);

// "第7106回〜第7147回（42回、2026-11-03〜2026-12-30）は抽せん済みで、当選数字が未登録です。";
// "" when none are due.
std::string dueDrawingsText(const DrawFacts& facts, const DrawingsDue& due);

// What a window shows beside a drawing box holding drawNoText: the drawing's date with its day of
// the week and, for an unregistered drawing, after plannedSeparator, "予定" until it is drawn and
// drawnWord after; "" when the box holds no drawing number or the date is unknown.
std::string drawingDateText(const DrawFacts& facts, std::string_view drawNoText, int recordCount,
                            long long now, std::string_view plannedSeparator = " ",
                            std::string_view drawnWord = {});

// The line of a narrow window: "まとめて登録(42回)" (the way into the catch-up view), a short
// caution of a clock behind the history, or "".
std::string dueShortText(const DrawingsDue& due);

// The main window's line: the next drawing to come and the drawn ones not registered, or the
// caution of a clock behind the history.
std::string drawingsDueLine(const DrawFacts& facts, const DrawingsDue& due, int recordCount);

// The history's drawings due in folder, read under the lock shared. A folder without a history is
// not given one by looking; its next drawing is the first.
struct FolderDue {
    int recordCount = 0;
    DrawFacts facts;
    DrawingsDue due;
    std::optional<Notice> failure;
};
FolderDue folderDrawingsDue(const std::filesystem::path& folder, long long now);

}  // namespace tevora
