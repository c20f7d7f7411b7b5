#pragma once

#include <optional>
#include <string>

#include "cli/command.h"
#include "prediction/prediction_sheet.h"

namespace tevora::cli {

// The sheet the command prints for target, or none after telling io.err why.
struct SheetToPrint {
    std::optional<PredictionSheet> sheet;
    int exitCode = kExitOk;  // when there is no sheet
};
SheetToPrint sheetToPrint(AppState& state, std::optional<int> target, Output io);

// "sheet --pdf path": the sheet of target as a PDF file at path; the exit code. tevora-cli has
// no printer code and hands its whole command line to the program tevora-sheet-pdf, which
// renders the sheet with the window's printer code.
int writeSheetPdf(Invocation& run, std::optional<int> target, const std::string& path);

}  // namespace tevora::cli
