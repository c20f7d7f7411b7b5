#pragma once

// The tables of the files given, made into one history: a file of both games as it is, an N3 and
// an N4 file joined by drawing number, the problems of all of them kept in order.

#include <string>
#include <vector>

#include "exchange/history_csv.h"
#include "exchange/history_csv_reader.h"

namespace tevora::csv {

// A refusal of the input as a whole.
HistoryCsv refused(std::string reason);

// The history of one or two tables as read; the drawings count only when there is no problem.
HistoryCsv combine(std::vector<FileTable>& tables);

}  // namespace tevora::csv
