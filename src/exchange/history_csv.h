#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tevora {

// One drawing line of a history CSV, as checked: the digits are ASCII digits of the right length.
struct CsvDrawing {
    int line = 0;  // line of the file where the record starts, from 1
    int drawNo = 0;
    std::string n3;  // 3 ASCII digits
    std::string n4;  // 4 ASCII digits

    bool operator==(const CsvDrawing&) const = default;
};

// Why a line cannot be taken; line 0 stands for the file as a whole.
struct CsvProblem {
    int line = 0;
    std::string reason;  // Japanese, UTF-8

    bool operator==(const CsvProblem&) const = default;
};

struct HistoryCsv {
    std::vector<CsvDrawing> drawings;  // in file order
    std::vector<CsvProblem> problems;  // in file order; the drawings count only when it is empty
};

// Reads a history CSV with a header line. The columns are found by header name: the drawing
// number (draw, 回号, 回別), N3 (n3, ナンバーズ3) and N4 (n4, ナンバーズ4); other columns are
// ignored. UTF-8 with or without BOM, or Shift_JIS (CP932); quoted fields; CRLF, LF or CR line
// ends. Every line is checked: digits, drawing numbers 1..10000, drawing numbers given twice.
HistoryCsv parseHistoryCsv(std::string_view bytes);

// The UTF-8 text of CP932 bytes. Only ASCII, half-width katakana and the full-width characters
// that the header names use are known; any other double-byte character becomes U+FFFD.
std::string decodeCp932(std::string_view bytes);

// True when the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);

}  // namespace tevora
