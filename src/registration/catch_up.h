#pragma once

// まとめて登録: the drawings drawn but not registered yet, entered row by row or pasted, and
// registered together in one write.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/history_csv.h"
#include "store/app_state.h"
#include "store/draw_facts.h"
#include "store/drawings_due.h"
#include "store/notice.h"

namespace tevora {

struct CatchUpRow {
    int drawNo = 0;
    std::string dateText;  // "2026/11/03(火)", "" when unknown
    std::string n3;        // as typed or pasted
    std::string n4;
    int pastedDate = 0;  // the date a pasted text gave, kept beside the history; 0 for none
};

// A row for each due drawing, its numbers still to enter.
std::vector<CatchUpRow> catchUpRows(const DrawFacts& facts, const DrawingsDue& due);

// Why a row cannot be registered as it stands, in the words of the single entry ("" when it
// can, or when it is still empty): the same checks, the same full-width hint.
std::string catchUpRowProblem(const CatchUpRow& row);

// "第7106回〜第7147回の抽せん日と曜日" of the view's caption; "" for no rows.
std::string catchUpCaption(const std::vector<CatchUpRow>& rows);

// A pasted text read into the rows: each drawing of the text fills its row, and what could not
// be read or has no row is told, line by line, before anything is written.
struct CatchUpPaste {
    std::vector<CatchUpRow> rows;
    int filled = 0;                     // rows the text gave numbers for
    std::vector<std::string> problems;  // "3行目: …", and the drawings without a row
};
CatchUpPaste pasteIntoRows(std::vector<CatchUpRow> rows, std::string_view text);

// Takes out of a pasted text the drawings whose date is not the one the history's dates and the
// calendar give them (a note's date read as a drawing's, a row of another drawing), naming each.
void refuseDatesOffCalendar(HistoryCsv& csv, const DrawFacts& facts);

struct CatchUpOutcome {
    bool written = false;
    Notice notice;       // the confirmation, or why nothing was written
    int badRow = -1;     // the row to mark, -1 for none
    bool badN4 = false;  // the row's N4 box is the one to mark
};

// Registers the filled rows, which must be the first ones with no empty row between, all or
// nothing, in one write under the writer lock, as if each had been typed into the registration
// window in turn.
CatchUpOutcome registerCatchUp(AppState& state, const std::vector<CatchUpRow>& rows);

}  // namespace tevora
