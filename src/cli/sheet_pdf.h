#pragma once

#include <optional>
#include <string>

#include "prediction/prediction_sheet.h"

namespace tevora::cli {

// Renders the sheet into a PDF file at path through the program's own printer code. The text
// of a failure, or nothing.
std::optional<std::string> writeSheetPdf(const PredictionSheet& sheet, const std::string& path);

}  // namespace tevora::cli
