// tevora-cli export: the history as CSV.

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "exchange/history_import.h"
#include "store/file_replacement.h"
#include "store/printable_text.h"

namespace tevora::cli {

namespace {

bool writeAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return static_cast<bool>(out);
}

// A regular file is replaced only by a whole export, so a failed one leaves the old file; a
// device or a pipe (/dev/stdout) is written as it stands.
bool writeCsv(const std::string& path, const std::string& csv) {
    FileReplacement file(path);
    if (file.failure() == FileReplacement::Failure::NotARegularFile) {
        return writeAll(path, csv);
    }
    return file.failure() == FileReplacement::Failure::None && writeAll(file.partialPath(), csv) &&
           file.commit();
}

int runExport(AppState& state, const std::optional<std::string>& file, Output io) {
    const ExportOutcome outcome = exportHistory(state);
    if (outcome.failure) {
        return tell(io.err, *outcome.failure);
    }
    if (!file) {
        io.out << outcome.csv;
        return kExitOk;
    }
    if (!writeCsv(*file, outcome.csv)) {
        io.err << printableText("ファイル「" + *file + "」に書き込むことができません。") << '\n';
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
