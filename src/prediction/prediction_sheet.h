#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/app_state.h"
#include "store/notice.h"

namespace tevora {

inline constexpr std::string_view kSheetFace = "ＭＳ 明朝";
inline constexpr int kSheetLineCount = 34;
inline constexpr int kRecentDrawings = 10;

// One printed line of the prediction sheet, in its face and size.
struct SheetLine {
    std::string_view face = kSheetFace;
    int points = 10;
    std::string text;

    bool operator==(const SheetLine&) const = default;
};

// What the print button sends to the printer. Empty lines with a notice when the history file
// could not be read: nothing is printed then.
struct PredictionSheet {
    std::vector<SheetLine> lines;
    std::optional<Notice> notice;
};

// The sheet for the drawing typed as targetText: its title carries the text as typed, the twelve
// result texts of the current set, and the winning numbers of the ten drawings before the target
// (newest first) read from the history file into drawHistory. Only drawings 1..10000 are listed.
PredictionSheet composePredictionSheet(AppState& state, std::string_view targetText);

// The file name offered when the sheet is saved as PDF instead of printed.
std::string sheetPdfName(std::string_view targetText);

}  // namespace tevora
