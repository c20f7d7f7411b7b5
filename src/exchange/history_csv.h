#pragma once

// History CSV files as the import reads them: the drawings and the problems found, the accepted
// header names and the help that lists them.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/draw_facts.h"
#include "store/draw_record.h"

namespace tevora {

// Bounds that keep any input small in memory and time: a history has at most kMaxDrawNo drawings
// (and a header line), so a longer file or a longer line is the wrong file.
inline constexpr int kMaxCsvDataLines = kMaxDrawNo + 1;
// Lines of any kind, blank ones too, so that a file of line ends cannot run on for long.
inline constexpr int kMaxCsvLines = 2 * kMaxCsvDataLines;
inline constexpr std::size_t kMaxCsvLineBytes = 512;
// More problems than this would bury the first faults of a wrongly chosen file.
inline constexpr std::size_t kKeptCsvProblems = 20;

// One drawing of a history CSV, as checked: the digits are ASCII digits of the right length.
struct CsvDrawing {
    int line = 0;  // line of the file where the record starts, from 1
    int drawNo = 0;
    std::string n3;   // 3 ASCII digits
    std::string n4;   // 4 ASCII digits
    int date = 0;     // YYYYMMDD as given, 0 when the file gives none
    Payouts payouts;  // as given, empty where the file gives none or "該当なし"

    bool operator==(const CsvDrawing&) const = default;
};

// Why a line cannot be taken; line 0 stands for the file as a whole.
struct CsvProblem {
    CsvProblem() = default;
    CsvProblem(int at, std::string why, std::string in = {})
        : line(at), reason(std::move(why)), file(std::move(in)) {}

    int line = 0;
    std::string reason;  // Japanese, UTF-8
    std::string file;    // empty: the file that the drawings' lines refer to

    bool operator==(const CsvProblem&) const = default;
};

struct HistoryCsv {
    std::vector<CsvDrawing> drawings;  // by drawing number
    // The first kKeptCsvProblems problems by line, and the one that stopped the reading; the
    // drawings count only when it is empty.
    std::vector<CsvProblem> problems;
    int problemCount = 0;     // every problem found, kept or not
    std::string primaryFile;  // the file that the drawings' lines refer to
    // A file of drawing numbers and payouts only: it brings payouts in for stored drawings, and
    // the drawings have no digits.
    bool factsOnly = false;
    // What the reading decided without being told, one line each (columns taken by content).
    std::vector<std::string> notes;
};

// "FILE:LINE: 理由" (or "FILE: 理由" for the file as a whole).
std::string problemText(const CsvProblem& problem, const std::string& primaryFile);

// The columns a history CSV can have, found by header name; other columns are ignored. The
// payouts of one kind without a game belong to the game of a file of one game.
enum class CsvColumn {
    Draw,
    Date,
    N3,
    N4,
    Number,
    Straight,
    Box,
    SetStraight,
    SetBox,
    Mini,
    N3Straight,
    N3Box,
    N3SetStraight,
    N3SetBox,
    N3Mini,
    N4Straight,
    N4Box,
    N4SetStraight,
    N4SetBox,
};

struct CsvHeaderName {
    CsvColumn column;
    std::string_view name;
};

// A payout as result files write it ("119,800円", full-width digits; "該当なし", "-" or nothing:
// unknown); empty when the text is no amount.
std::optional<std::optional<long long>> payoutOfText(std::string_view text);
// A date as the import reads it (YYYY-MM-DD, YYYY/MM/DD, YYYY年M月D日) as YYYYMMDD.
std::optional<int> dateOfText(std::string_view text);

// The accepted header names, for every column the preferred name first. Names compare without
// ASCII case, the width of letters, digits and signs, spaces, underscores and hyphens.
std::span<const CsvHeaderName> csvHeaderNames();
// The names of a column as a list for messages: "draw、回号、…".
std::string csvHeaderNameList(CsvColumn column);
// What the import accepts, for --help and the windows, lines ending in "\n".
std::string csvFormatHelp();

// Reads a history CSV from bytes. The file gives either both games (drawing, N3 and N4 columns)
// or one game (drawing and N3, N4 or 当選数字; a file of one game is taken only together with
// the other game's, see readHistoryFiles). Encodings: UTF-8 with or without BOM, UTF-16 with
// BOM, Shift_JIS (CP932), decided on the whole input. Quoted fields; CRLF, LF or CR line ends.
// Dates must not go back.
HistoryCsv parseHistoryCsv(std::string_view bytes);

// Reads one file, or an N3 and an N4 file joined by drawing number. An input that is not a
// readable regular file is refused at once; no more of a file is read than the bounds above can
// hold. Never throws.
HistoryCsv readHistoryFiles(const std::vector<std::string>& paths);

}  // namespace tevora
