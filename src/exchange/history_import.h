#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exchange/history_csv.h"
#include "store/app_state.h"
#include "store/notice.h"

namespace tevora {

struct ImportCounts {
    int added = 0;
    int skipped = 0;
    int replaced = 0;

    bool operator==(const ImportCounts&) const = default;
};

struct ImportOutcome {
    // Set when the file was refused; then nothing was written.
    std::vector<CsvProblem> problems;
    // Set when a data file failed part way; the drawings counted before it stay registered.
    std::optional<Notice> failure;
    int failedDrawNo = 0;
    ImportCounts counts;
};

// Registers the drawings of a checked CSV in ascending order, each through the registration of
// "登録", as if typed into the registration window. The whole file is checked against the stored
// history first: a drawing stored with other digits is refused unless replace, and the drawings
// must follow the stored ones without a gap. A drawing stored with the same digits is skipped.
ImportOutcome importHistory(AppState& state, const HistoryCsv& csv, bool replace);

struct ExportOutcome {
    std::string csv;  // "draw,n3,n4" and one line per registered drawing
    std::optional<Notice> failure;
};

// The history file as CSV, drawing 1 first. A record that never held a drawing (all zero bytes,
// left by a registration beyond the drawing after the last) is not a drawing and is left out.
ExportOutcome exportHistory(AppState& state);

}  // namespace tevora
