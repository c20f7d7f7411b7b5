/*
 * Turns the tables filled by the reader into one HistoryCsv, or into the reasons why there is
 * none. combine first finishes each table that was read to its end: that settles the game of an
 * open file, moves payouts to their fields, sorts the rows and checks the dates. The problems of
 * all tables are gathered under one shared limit. Only when there are none does the number of
 * tables matter: a single one must hold both games or payouts alone, and two must be one of each
 * game, which join then merges. The tables are not fit for use afterwards, since their contents
 * are moved out.
 */
#include "exchange/history_csv_join.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "exchange/csv_fields.h"
#include "exchange/csv_header_table.h"
#include "store/draw_record.h"
#include "store/numbers.h"

namespace tevora::csv {

namespace {

// Decides the game of a file of 当選数字 by its widths, checks the digits and that the dates do
// not go back; the rows that failed leave.
void finishTable(FileTable& table) {
    const bool openGame = table.game == CsvColumn::Number;
    if (openGame) {
        // One number of four digits makes the whole file N4: with 123, 4567 and 890, the rows of
        // 123 and 890 then fail the digit check below.
        const bool anyFour = std::any_of(table.numbers.begin(), table.numbers.end(),
                                         [](const std::string& n) { return n.size() == 4; });
        table.game = anyFour ? CsvColumn::N4 : CsvColumn::N3;
    }
    // Payouts named by kind alone are the file's game's; N4 has no ミニ.
    const Game game = table.game == CsvColumn::N4 ? Game::N4 : Game::N3;
    // kinds[i] goes with rows[i], so this must run before rows are dropped or sorted. A kind
    // without a value leaves the field as it was.
    for (std::size_t i = 0; i < table.kinds.size() && !table.both; ++i) {
        for (const TicketKind kind : kTicketKinds) {
            const std::optional<std::size_t> slot = payoutField(game, kind);
            const std::optional<long long>& value = table.kinds[i][static_cast<std::size_t>(kind)];
            if (slot && value) {
                table.rows[i].payouts[*slot] = value;
            }
        }
    }
    table.kinds.clear();
    if (openGame) {
        // numbers[i] must keep matching rows[i] during the loop, so the good rows move to a new
        // list; erasing in place would shift the indexes.
        std::vector<CsvDrawing> kept;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            CsvDrawing& row = table.rows[i];
            if (const std::optional<std::string> reason =
                    digitsProblem(table.numbers[i], table.game)) {
                table.problems.push_back({row.line, *reason, table.path});
                continue;
            }
            (table.game == CsvColumn::N4 ? row.n4 : row.n3) = table.numbers[i];
            kept.push_back(std::move(row));
        }
        table.rows = std::move(kept);
        table.numbers.clear();
    }
    // A file in strictly rising order, as files are, needs no sort, and the sort would keep it.
    if (std::adjacent_find(table.rows.begin(), table.rows.end(),
                           [](const CsvDrawing& a, const CsvDrawing& b) {
                               return a.drawNo >= b.drawNo;
                           }) != table.rows.end()) {
        std::sort(table.rows.begin(), table.rows.end(),
                  [](const CsvDrawing& a, const CsvDrawing& b) { return a.drawNo < b.drawNo; });
    }
    // The last drawing that has a date, so that undated ones in between do not hide a step back.
    // Equal dates pass.
    const CsvDrawing* lastDated = nullptr;
    for (const CsvDrawing& row : table.rows) {
        if (row.date == 0) {
            continue;
        }
        if (lastDated != nullptr && row.date < lastDated->date) {
            table.problems.push_back({row.line,
                                      "抽選日 " + dateText(row.date) + " が第" +
                                          decimalText(lastDated->drawNo) + "回の抽選日 " +
                                          dateText(lastDated->date) + " より前になっています。",
                                      table.path});
        }
        // Moves on even after a fault, so one odd date is told once: of 20240110, 20240101 and
        // 20240105 only the second is reported.
        lastDated = &row;
    }
    // The problems found here stand behind the reader's, those of dates in drawing order. keep
    // takes from the front, so the list must be in line order first.
    std::stable_sort(table.problems.begin(), table.problems.end(),
                     [](const CsvProblem& a, const CsvProblem& b) { return a.line < b.line; });
}

// Counts every problem but lists only up to the limit, which all files share. The stop is listed
// even past it: 20 problems, 5 dropped and a stop add 26 to the count and 21 entries to an empty
// list.
void keep(HistoryCsv& csv, std::vector<CsvProblem> problems, std::optional<CsvProblem> stop,
          int dropped) {
    csv.problemCount += static_cast<int>(problems.size()) + (stop ? 1 : 0) + dropped;
    for (CsvProblem& p : problems) {
        if (csv.problems.size() < kKeptCsvProblems) {
            csv.problems.push_back(std::move(p));
        }
    }
    if (stop) {
        csv.problems.push_back(std::move(*stop));
    }
}

// The drawings of an N3 and an N4 file, joined by drawing number.
void join(HistoryCsv& csv, FileTable& n3, FileTable& n4) {
    // Points into n4.rows, which must stay unchanged until the join ends. Drawings leave the map
    // as they find their partner, so those left over are missing from the N3 file.
    std::map<int, const CsvDrawing*> byDraw;
    for (const CsvDrawing& row : n4.rows) {
        byDraw.emplace(row.drawNo, &row);
    }
    std::vector<CsvProblem> problems3;
    std::vector<CsvProblem> problems4;
    for (const CsvDrawing& row : n3.rows) {
        const auto it = byDraw.find(row.drawNo);
        if (it == byDraw.end()) {
            problems3.push_back(
                {row.line,
                 "第" + decimalText(row.drawNo) + "回がナンバーズ４のファイルにありません。",
                 n3.path});
            continue;
        }
        const CsvDrawing& other = *it->second;
        // Removed before the dates are compared, so a drawing with differing dates is not reported
        // as missing too. Only the map entry goes; other refers to the row and stays valid.
        byDraw.erase(it);
        if (row.date != 0 && other.date != 0 && row.date != other.date) {
            problems4.push_back({other.line,
                                 "第" + decimalText(row.drawNo) + "回の抽選日 " +
                                     dateText(other.date) + " がナンバーズ３のファイル（" +
                                     dateText(row.date) + "）と違います。",
                                 n4.path});
            continue;
        }
        // The N3 row is the base: the line number and the N3 payouts come from it.
        CsvDrawing drawing = row;
        drawing.n4 = other.n4;
        // The N4 payouts run from its straight one to the end of the array, so the fields before
        // them keep the N3 values.
        for (std::size_t i = *payoutField(Game::N4, TicketKind::Straight); i < kPayoutFields; ++i) {
            drawing.payouts[i] = other.payouts[i];
        }
        drawing.date = row.date != 0 ? row.date : other.date;
        csv.drawings.push_back(std::move(drawing));
    }
    for (const auto& [drawNo, row] : byDraw) {
        problems4.push_back(
            {row->line, "第" + decimalText(drawNo) + "回がナンバーズ３のファイルにありません。",
             n4.path});
    }
    std::stable_sort(problems4.begin(), problems4.end(),
                     [](const CsvProblem& a, const CsvProblem& b) { return a.line < b.line; });
    // N3 problems fill the shared limit first: with 15 here and 10 for N4, all 15 and the first 5
    // are listed, and the count is 25.
    keep(csv, std::move(problems3), std::nullopt, 0);
    keep(csv, std::move(problems4), std::nullopt, 0);
    if (csv.problemCount > 0) {
        csv.drawings.clear();
    }
}

}  // namespace

HistoryCsv refused(std::string reason) {
    HistoryCsv csv;
    csv.problems.push_back({0, std::move(reason), ""});
    csv.problemCount = 1;
    return csv;
}

HistoryCsv combine(std::vector<FileTable>& tables) {
    HistoryCsv csv;
    for (FileTable& table : tables) {
        // The rows of a stopped table are incomplete, so widths and dates would be judged on a
        // part. Its game may stay open, which does no harm because the stop ends combine below.
        if (!table.stop) {
            finishTable(table);
        }
        keep(csv, std::move(table.problems), std::move(table.stop), table.dropped);
        for (std::string& note : table.notes) {
            csv.notes.push_back((table.path.empty() ? "" : table.path + ": ") + std::move(note));
        }
    }
    // Checked after the loop, so that the problems of both files are told in one go.
    if (csv.problemCount > 0) {
        return csv;
    }
    if (tables.size() == 1) {
        FileTable& table = tables.front();
        csv.primaryFile = table.path;
        if (table.factsOnly) {
            csv.factsOnly = true;
            csv.drawings = std::move(table.rows);
            return csv;
        }
        if (!table.both) {
            const CsvColumn other = table.game == CsvColumn::N3 ? CsvColumn::N4 : CsvColumn::N3;
            csv.problems.push_back({0,
                                    std::string(gameName(table.game)) +
                                        "だけのファイルです。同じ回の" + gameName(other) +
                                        "のファイルも一緒に指定して下さい。",
                                    table.path});
            csv.problemCount = 1;
            return csv;
        }
        csv.drawings = std::move(table.rows);
        return csv;
    }
    // The size is tested first because the other conditions index both tables; no table at all is
    // refused here too.
    if (tables.size() != 2 || tables[0].both || tables[1].both || tables[0].factsOnly ||
        tables[1].factsOnly || tables[0].game == tables[1].game) {
        return refused(
            "2つのファイルを取り込むときは、ナンバーズ３のファイルとナンバーズ４のファイルを1つずつ"
            "指定して下さい。");
    }
    // The games differ and neither is open any more, so exactly one table is N3 and the files may
    // be given in either order.
    FileTable& n3 = tables[0].game == CsvColumn::N3 ? tables[0] : tables[1];
    FileTable& n4 = tables[0].game == CsvColumn::N3 ? tables[1] : tables[0];
    csv.primaryFile = n3.path;
    join(csv, n3, n4);
    return csv;
}

}  // namespace tevora::csv
