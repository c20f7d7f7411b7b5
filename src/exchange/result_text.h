#pragma once

// Results as a player pastes them from a results page or a spreadsheet: "第7106回 2026年11月3日(火)
// 123 4567" lines, a table under a header of 回別/抽せん日/ナンバーズ3/ナンバーズ4 in any order,
// a headerless table whose columns the CSV import would recognize, one game per block, tabs or
// spaces, full-width digits.

#include <string>
#include <string_view>

#include "exchange/history_csv.h"

namespace tevora {

// More than this is no paste of results: a history's lines at their longest.
inline constexpr std::size_t kMaxResultTextBytes =
    static_cast<std::size_t>(kMaxCsvLines) * kMaxCsvLineBytes;

// The drawings of a pasted text, by drawing number, each with both games, and every line that
// could not be read or that contradicts another, by line. Lines that carry no figure (headings,
// payouts, blank lines) are passed over. No more than a history's worth of lines is read.
HistoryCsv parseResultText(std::string_view bytes);

// "3行目: 理由" for a problem of a pasted text.
std::string pastedProblemText(const CsvProblem& problem);

}  // namespace tevora
