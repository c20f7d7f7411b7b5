#pragma once

// The reading of one history CSV's bytes into a table of drawings: the encoding that makes sense,
// the header (or the columns by content) and the check of every line.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/history_csv.h"

namespace tevora::csv {

// Every line within the limits of at most kMaxCsvLines lines of kMaxCsvLineBytes bytes, each with
// its line end, fits in this; a longer input breaks a limit before its end.
inline constexpr std::size_t kMaxCsvBytes = (kMaxCsvLines + 1) * (kMaxCsvLineBytes + 4) + 3;

// The drawings of one file as read, with the problems of its lines.
struct FileTable {
    std::string path;
    // Both for a file of both games; N3 or N4 for one game; Number until the widths decide.
    CsvColumn game = CsvColumn::Number;
    std::vector<CsvDrawing> rows;
    std::vector<std::string> numbers;  // the 当選数字 of each row while the game is open
    std::vector<CsvProblem> problems;
    int dropped = 0;                 // problems counted but not kept
    std::optional<CsvProblem> stop;  // what ended the reading early
    bool both = false;
    bool factsOnly = false;  // drawing numbers and payouts of both games, no digits
    // The payouts of each row by kind while the game of a one-game file is open.
    std::vector<std::array<std::optional<long long>, 5>> kinds;
    std::vector<std::string> notes;
};

// Reads the whole input in each encoding that may be meant and keeps the reading that takes the
// most drawings, then the one with the fewest problems: a header or a date that only one encoding
// makes sense of decides, wherever it stands.
void readBytes(std::string_view bytes, FileTable& table);

}  // namespace tevora::csv
