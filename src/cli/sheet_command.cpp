// tevora-cli sheet: the 34 lines of the prediction sheet, as text or as a PDF.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/sheet_pdf.h"
#include "prediction/predict_drawing.h"
#include "store/printable_text.h"

namespace tevora::cli {

// Builds the prediction sheet of one drawing and prints its lines as text, or passes the request
// to writeSheetPdf when a PDF file is named. sheetToPrint folds the two ways of getting no sheet,
// a refused drawing and a notice on the sheet, into one result: an empty sheet with the exit code
// from tell. It stays outside the unnamed namespace because the PDF rendering code calls it too.
SheetToPrint sheetToPrint(AppState& state, std::optional<int> target, Output io) {
    SheetOutcome outcome = sheetForDrawing(state, target);
    if (outcome.refusal) {
        return {std::nullopt, tell(io.err, *outcome.refusal)};
    }
    if (outcome.sheet.notice) {
        return {std::nullopt, tell(io.err, *outcome.sheet.notice)};
    }
    return {std::move(outcome.sheet), kExitOk};
}

namespace {

int runSheet(Invocation& run, std::optional<int> target) {
    const SheetToPrint print = sheetToPrint(run.state, target, run.io);
    // The reason has already been told by sheetToPrint, so only the exit code is passed on.
    if (!print.sheet) {
        return print.exitCode;
    }
    for (const SheetLine& line : print.sheet->lines) {
        // The result texts come from the prediction file as they are.
        run.io.out << printableText(line.text) << '\n';
    }
    return kExitOk;
}

struct SheetOptions {
    std::optional<int> target;
    std::optional<std::string> pdf;
};

}  // namespace

void addSheetCommand(CommandRegistry& commands) {
    auto options = std::make_shared<SheetOptions>();
    CLI::App& command = commands.add(
        "sheet", "予想一覧（印刷する 34 行）を出力します",
        "予想画面に第 N "
        "回（指定がなければ登録済みの最終回の次の回）を表示して「印刷」を押したときに\n"
        "印刷される 34 行を、保存済みの予想から作って UTF-8 のテキストで標準出力に書き出します。\n"
        "--pdf FILE を付けると、同じ 34 行を予想画面の「印刷」と同じ印刷の仕組みで PDF "
        "に書き出します。\n",
        [options](Invocation& run) {
            // Only one branch runs, and each gets the sheet for itself.
            return options->pdf ? writeSheetPdf(run, options->target, *options->pdf)
                                : runSheet(run, options->target);
        });
    command.add_option("--target", options->target, "抽選回数 N")->type_name("N");
    command.add_option("--pdf", options->pdf, "書き出す PDF ファイル")->type_name("FILE");
}

}  // namespace tevora::cli
