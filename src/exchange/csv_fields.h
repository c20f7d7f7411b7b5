#pragma once

// The rules for the fields of a history CSV line: each check gives the Japanese reason a field
// cannot be taken, or nothing when it can.

#include <optional>
#include <string>
#include <string_view>

#include "exchange/history_csv.h"

namespace tevora::csv {

// Without the spaces and tabs around it.
std::string_view trimmed(std::string_view text);
bool allDigits(std::string_view text);
// A field as it can be shown in a message: quoted, cut short, "?" when it is no UTF-8.
std::string shown(std::string_view field);

// A drawing number, "第1234回" too; sets drawNo when it can be taken.
std::optional<std::string> drawNoProblem(std::string_view field, int& drawNo);
// The digits of the game (CsvColumn::N3 or N4).
std::optional<std::string> digitsProblem(std::string_view text, CsvColumn game);
// YYYY-MM-DD, YYYY/MM/DD (month and day of one or two digits) or YYYY年M月D日, as YYYYMMDD.
std::optional<int> dateValue(std::string_view text);
// A payout of the column; sets value, empty for an unknown amount.
std::optional<std::string> payoutProblem(std::string_view field, CsvColumn column,
                                         std::optional<long long>& value);
// YYYYMMDD as YYYY-MM-DD.
std::string dateText(int date);

}  // namespace tevora::csv
