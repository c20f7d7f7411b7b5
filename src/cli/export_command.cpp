// tevora-cli export: the history as CSV.

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "exchange/history_import.h"

namespace tevora::cli {

namespace {

int runExport(AppState& state, const std::optional<std::string>& file, Output io) {
    const ExportOutcome outcome = exportHistory(state);
    if (outcome.failure) {
        return tell(io.err, *outcome.failure);
    }
    if (!file) {
        io.out << outcome.csv;
        return kExitOk;
    }
    std::ofstream csv(*file, std::ios::binary | std::ios::trunc);
    csv << outcome.csv;
    csv.close();
    if (!csv) {
        io.err << "ファイル「" << *file << "」に書き込むことができません。\n";
        return kExitFileFailure;
    }
    return kExitOk;
}

}  // namespace

void addExportCommand(CommandRegistry& commands) {
    auto file = std::make_shared<std::optional<std::string>>();
    CLI::App& command =
        commands.add("export", "当選数字を CSV（draw,n3,n4）で書き出します",
                     "FILE を指定しなければ標準出力に書き出します。\n",
                     [file](Invocation& run) { return runExport(run.state, *file, run.io); });
    command.add_option("FILE", *file, "書き出す CSV ファイル")->type_name("");
}

}  // namespace tevora::cli
