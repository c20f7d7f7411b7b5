#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/history_csv.h"
#include "store/app_state.h"
#include "store/history_check.h"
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
    // The problems are all doubts about dates or payouts (importDrawFacts): confirmed, the
    // import would go through.
    bool doubtful = false;
    // Set when another writer held the files or a data file failed; then both files were put back
    // as they were and the counts are 0.
    std::optional<Notice> failure;
    int failedDrawNo = 0;  // the drawing a failure is tied to, 0 when it concerns the whole import
    ImportCounts counts;
    // Drawings whose date or payouts the import brought in, written after both data files; when
    // that write failed, factsFailure says so and the drawings stay registered.
    int factsChanged = 0;
    std::optional<Notice> factsFailure;
};

// Told how many of the file's drawings are done; the last call (total, total) comes once both
// files are written and synced. It is called under the writer lock and must not touch the files.
using ImportProgress = std::function<void(int done, int total)>;

// Registers the drawings of a checked CSV in ascending order by the rules of "登録", with the
// same bytes as typing them into the registration window one by one. The whole file is checked
// against the stored history first, under the writer lock for the whole import: a drawing stored
// with other digits is refused unless replace, and the drawings must follow the stored ones without
// a gap. A drawing stored with the same digits is skipped. Every record is computed in memory; each
// file's changed range is then written once and synced, the prediction file first. The dates and
// payouts the file gives are then kept beside the history; a file of payouts only brings them in
// for the drawings already stored and registers nothing.
ImportOutcome importHistory(AppState& state, const HistoryCsv& csv, bool replace,
                            const ImportProgress& progress = {}, bool confirmed = false);

struct ExportOutcome {
    // "draw,date,n3,n4" (and the payout columns) and one line per registered drawing
    std::string csv;
    std::optional<Notice> failure;
    // The first damaged drawing, which stops the export: no row may stand for what is no drawing.
    std::optional<DrawingFault> damaged;
    std::filesystem::path historyPath;  // where damaged was found
};

// The history file as CSV, drawing 1 first, read under the lock shared. A record that never held a
// drawing (all zero bytes, left by a registration beyond the drawing after the last) is not a
// drawing and is left out; a damaged one refuses the export. An unknown date or payout is an
// empty field.
ExportOutcome exportHistory(AppState& state, bool withPayouts = false);

}  // namespace tevora
