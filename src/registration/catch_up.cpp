/*
 * Takes the drawings that are due from a list of empty rows to registered results. Rows are filled
 * by typing or from a pasted text, whose drawings are matched to them by number, and the filled
 * ones are checked and handed to the history import as one HistoryCsv. A pasted text can also have
 * its dates checked without any rows. Problems come back as text for the user, and nothing reaches
 * the import until every filled row has passed. The rows are expected in drawing order, as they
 * are made here.
 */
#include "registration/catch_up.h"

#include <map>

#include "exchange/history_import.h"
#include "exchange/result_text.h"
#include "registration/register_drawing.h"
#include "store/draw_calendar.h"
#include "store/numbers.h"

namespace tevora {

namespace {

// A row with only one of its two numbers is not empty, so it goes to the entry check instead of
// being passed over.
bool empty(const CatchUpRow& row) {
    return row.n3.empty() && row.n4.empty();
}

std::string drawingName(int drawNo) {
    return "第" + decimalText(drawNo) + "回";
}

// "第7106回〜第7108回（3回）", or "第7106回" alone.
std::string drawingsName(int from, int to, std::size_t count) {
    return from == to ? drawingName(from)
                      : drawingName(from) + "〜" + drawingName(to) + "（" +
                            decimalText(static_cast<long long>(count)) + "回）";
}

// A wrong date would move every later drawing's date, and with it what the clock calls drawn.
std::string dateOffCalendarText(int drawNo, int pasted, const std::string& expected) {
    return drawingName(drawNo) + "の抽選日 " + dateWithWeekday(pasted) + " が、この回の抽選日 " +
           expected + " と違います。";
}

}  // namespace

std::vector<CatchUpRow> catchUpRows(const DrawFacts& facts, const DrawingsDue& due) {
    std::vector<CatchUpRow> rows;
    // A dueFrom of 0 means nothing is due; without that test a dueTo of 0 would still make a row
    // for drawing 0.
    for (int n = due.dueFrom; due.dueFrom != 0 && n <= due.dueTo; ++n) {
        rows.push_back({n, dateWithWeekday(expectedDrawDate(facts, n)), {}, {}, 0});
    }
    return rows;
}

std::string catchUpRowProblem(const CatchUpRow& row) {
    if (empty(row)) {
        return {};
    }
    const RegistrationInput input{decimalText(row.drawNo), row.n3, row.n4, {}, {}};
    const std::optional<RegistrationOutcome> refusal = entryRefusal(input);
    return refusal ? refusal->notice.text : std::string();
}

std::string catchUpCaption(const std::vector<CatchUpRow>& rows) {
    if (rows.empty()) {
        return "抽せん済みで当選数字が未登録の回はありません。";
    }
    return drawingsName(rows.front().drawNo, rows.back().drawNo, rows.size()) +
           "は抽せん済みで、当選数字が未登録です。";
}

// Works on its own copy of the rows and hands it back in the result, so the caller's rows stay
// unchanged until it takes them over. Rows the text does not mention keep what they held.
CatchUpPaste pasteIntoRows(std::vector<CatchUpRow> rows, std::string_view text) {
    CatchUpPaste paste;
    const HistoryCsv csv = parseResultText(text);
    for (const CsvProblem& p : csv.problems) {
        paste.problems.push_back(pastedProblemText(p));
    }
    // problemCount goes on counting after the list of kept problems is full: 25 counted with 20
    // kept gives a line saying 5 more.
    if (csv.problemCount > static_cast<int>(csv.problems.size())) {
        paste.problems.push_back(
            "ほかに " +
            decimalText(csv.problemCount - static_cast<long long>(csv.problems.size())) +
            " 行、読めない行があります。");
    }
    // The map points into rows, which must not grow or be moved before the loop over the drawings
    // has ended.
    std::map<int, CatchUpRow*> byDrawing;
    for (CatchUpRow& r : rows) {
        byDrawing[r.drawNo] = &r;
    }
    int outside = 0;
    for (const CsvDrawing& d : csv.drawings) {
        const auto found = byDrawing.find(d.drawNo);
        if (found == byDrawing.end()) {
            ++outside;
            continue;
        }
        CatchUpRow* row = found->second;
        // The row holds its expected date only as text, so the pasted date is formatted the same
        // way to compare them. A date of 0 means the text gave none, and the numbers are taken
        // without this check.
        if (d.date != 0 && dateWithWeekday(d.date) != row->dateText) {
            paste.problems.push_back(pastedProblemText(
                {d.line, dateOffCalendarText(d.drawNo, d.date, row->dateText), {}}));
            continue;
        }
        row->n3 = d.n3;
        row->n4 = d.n4;
        row->pastedDate = d.date;
        ++paste.filled;
    }
    // Drawings without a row are told in one line with their count, so pasting a long list of
    // results does not bury the other problems.
    if (outside > 0) {
        paste.problems.push_back("未登録の抽せん済みの回ではない " + decimalText(outside) +
                                 " 回分は取り込みません。");
    }
    paste.rows = std::move(rows);
    return paste;
}

void refuseDatesOffCalendar(HistoryCsv& csv, const DrawFacts& facts) {
    std::vector<CsvDrawing> kept;
    for (CsvDrawing& d : csv.drawings) {
        const int expected = expectedDrawDate(facts, d.drawNo);
        // Refused only when both dates are known; a drawing without a date, or one the calendar
        // gives no date for, is kept.
        if (d.date != 0 && expected != 0 && d.date != expected) {
            // Counted even when the list is full, so that the count still covers the problems not
            // listed.
            ++csv.problemCount;
            if (csv.problems.size() < kKeptCsvProblems) {
                csv.problems.push_back(
                    {d.line, dateOffCalendarText(d.drawNo, d.date, dateWithWeekday(expected)), {}});
            }
            continue;
        }
        kept.push_back(std::move(d));
    }
    csv.drawings = std::move(kept);
    std::stable_sort(csv.problems.begin(), csv.problems.end(),
                     [](const CsvProblem& a, const CsvProblem& b) { return a.line < b.line; });
}

CatchUpOutcome registerCatchUp(AppState& state, const std::vector<CatchUpRow>& rows) {
    CatchUpOutcome outcome;
    HistoryCsv csv;
    bool gap = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CatchUpRow& row = rows[i];
        if (empty(row)) {
            gap = true;
            continue;
        }
        const int at = static_cast<int>(i);
        // An empty row matters only when a filled one follows, so empty rows at the end are fine.
        // With 7106 filled, 7107 empty and 7108 filled, the third row stops here and row index 1,
        // drawing 7107, is marked. A gap needs an earlier row, so at - 1 is never negative.
        if (gap) {
            outcome.badRow = at - 1;
            outcome.notice = caution(drawingName(rows[i - 1].drawNo) +
                                     "の当選数字がありません。前の回から順に入力して下さい。");
            return outcome;
        }
        const RegistrationInput input{decimalText(row.drawNo), row.n3, row.n4, {}, {}};
        if (const std::optional<RegistrationOutcome> refusal = entryRefusal(input)) {
            outcome.badRow = at;
            outcome.badN4 = refusal->markRed == RegistrationBox::N4;
            outcome.notice = caution(drawingName(row.drawNo) + ": " + refusal->notice.text);
            return outcome;
        }
        // The numbers are cut to three and four characters only after the entry check has seen the
        // whole text. The row's position, counted from 1, stands in for a line number.
        csv.drawings.push_back(
            {at + 1, row.drawNo, row.n3.substr(0, 3), row.n4.substr(0, 4), row.pastedDate, {}});
    }
    if (csv.drawings.empty()) {
        outcome.notice = caution("登録する当選数字が入力されていません。");
        return outcome;
    }
    const ImportOutcome written = importHistory(state, csv, false);
    if (!written.problems.empty()) {
        // The history moved on since the rows were made (another window or program).
        outcome.notice = caution(written.problems.front().reason +
                                 "\n当選数字登録を開き直して下さい。何も登録していません。");
        return outcome;
    }
    if (written.failure) {
        outcome.notice = *written.failure;
        return outcome;
    }
    // Set only once the import has reported neither problems nor a failure; every earlier return
    // leaves it false.
    outcome.written = true;
    outcome.notice = Notice{
        NoticeIcon::None, "登録",
        drawingsName(csv.drawings.front().drawNo, csv.drawings.back().drawNo, csv.drawings.size()) +
            "の当選数字を登録しました。"};
    return outcome;
}

}  // namespace tevora
