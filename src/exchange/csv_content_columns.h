#pragma once

// The columns of a history CSV whose header names none, recognized by what they hold.

#include <optional>
#include <span>

#include "exchange/csv_header_table.h"
#include "exchange/csv_tokenizer.h"

namespace tevora::csv {

// Among at least two lines: a column of consecutive drawing numbers, a column of dates, a column
// of 3-digit and one of 4-digit numbers (leading zeros kept). Empty unless the drawing column and
// one of the digits' columns are found.
std::optional<ColumnPlaces> columnsByContent(std::span<const CsvRecord> data);

}  // namespace tevora::csv
