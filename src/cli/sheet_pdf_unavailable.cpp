#include "cli/sheet_pdf.h"

namespace tevora::cli {

// Built without Qt there is no printer code to render with.
std::optional<std::string> writeSheetPdf(const PredictionSheet&, const std::string&) {
    return "この tevora-cli は Qt なしでビルドされているため、PDF には書き出せません。";
}

}  // namespace tevora::cli
