// tevora-cli export: the history as CSV.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "exchange/exchange_io.h"
#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "exchange/text_decoder.h"
#include "store/numbers.h"

namespace tevora::cli {

namespace {

struct ExportOptions {
    // Unset means standard output. That differs from a set but empty name, which runExport
    // refuses.
    std::optional<std::string> file;
    std::string encoding = "utf-8-bom";
    bool payouts = false;
};

int runExport(AppState& state, const ExportOptions& options, Output io) {
    // Both options are checked before the history is read, so a mistake in them costs nothing and
    // gives 2.
    const std::optional<CsvEncoding> chosen = csvEncodingNamed(options.encoding);
    if (!chosen) {
        io.err << "--encoding には utf-8-bom、cp932、utf-8 のどれかを指定して下さい。\n";
        return kExitRefused;
    }
    // An empty argument, such as a quoted shell variable without a value, must not quietly turn
    // into output on the terminal.
    if (options.file && options.file->empty()) {
        io.err << "書き出すファイルの名前が空です。\n";
        return kExitRefused;
    }
    const ExportOutcome outcome = exportHistory(state, options.payouts);
    // Tested before failure: if both were set, the general notice would hide the one that names
    // the repair command.
    if (outcome.damaged) {
        // The window's notice names its menu; here the command that mends it is named.
        return tell(io.err, fileCaution("ファイル「" + outcome.historyPath.string() + "」の第" +
                                        decimalText(outcome.damaged->drawNo) +
                                        "回の記録が壊れています（" + outcome.damaged->reason +
                                        "）。壊れた記録は書き出しません。「tevora-cli check "
                                        "--repair」で修復できます。"));
    }
    if (outcome.failure) {
        return tell(io.err, *outcome.failure);
    }
    // Encoding comes before writing, so a character that the encoding lacks leaves an existing
    // FILE untouched.
    const std::optional<std::string> bytes = encodeCsv(outcome.csv, *chosen);
    if (!bytes) {
        io.err << "書き出す文字を " << options.encoding << " で表すことができません。\n";
        return kExitFileFailure;
    }
    if (!options.file) {
        // Neither flushed nor tested here; runProgram flushes standard output after the run and
        // turns a failed write into 1.
        io.out << *bytes;
        return kExitOk;
    }
    if (const std::optional<Notice> failure = writeWholeFile(*options.file, *bytes)) {
        return tell(io.err, *failure);
    }
    return kExitOk;
}

}  // namespace

void addExportCommand(CommandRegistry& commands) {
    // Filled by CLI11 during parsing and read by the callback afterwards, so it has to outlive
    // this function; the callback's copy of the pointer sees to that.
    auto options = std::make_shared<ExportOptions>();
    CLI::App& command =
        commands.add("export", "当選数字を CSV（draw,date,n3,n4）で書き出します",
                     "FILE を指定しなければ標準出力に書き出します。先頭の0は残します。\n"
                     "抽選日・配当が分からない回は、その欄を空にします。\n",
                     [options](Invocation& run) { return runExport(run.state, *options, run.io); });
    // The empty type name removes CLI11's own English type label from the help.
    command.add_option("FILE", options->file, "書き出す CSV ファイル")->type_name("");
    command
        .add_option("--encoding", options->encoding,
                    "文字コード: utf-8-bom（既定、Excel 向け）、cp932、utf-8")
        ->type_name("ENC");
    command.add_flag(
        "--payouts", options->payouts,
        "配当（1口200円あたりの当せん金額）の列 n3_straight〜n4_set_box も書き出します");
}

}  // namespace tevora::cli
