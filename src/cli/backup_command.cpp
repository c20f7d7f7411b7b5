// tevora-cli backup: all of the working folder's data in one file, the same file the desktop's
// ﾃﾞｰﾀ menu and the web edition write and read.

#include <memory>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "exchange/exchange_io.h"
#include "store/folder_backup.h"

namespace tevora::cli {

namespace {

int runBackup(AppState& state, const std::string& file, Output io) {
    if (file.empty()) {
        io.err << "書き出すファイルの名前が空です。\n";
        return kExitRefused;
    }
    const BackupOutcome backup = backupFolder(state.dataFolder);
    if (backup.failure) {
        return tell(io.err, *backup.failure);
    }
    const std::string bytes(backup.bytes.begin(), backup.bytes.end());
    if (const std::optional<Notice> failure = writeWholeFile(file, bytes)) {
        return tell(io.err, *failure);
    }
    return kExitOk;
}

}  // namespace

void addBackupCommand(CommandRegistry& commands) {
    auto file = std::make_shared<std::string>();
    CLI::App& command = commands.add(
        "backup", "データを一つのファイルにバックアップします",
        "TEVORA.dat、TEVEXP.dat、TEVFACT.csv、TEVTICKET.txt、TEVMARK.txt を一つのファイル FILE "
        "に書き出します。\nデスクトップ版の「ﾃﾞｰﾀ」メニューと Web 版のデータ画面も同じファイルを"
        "読み書きします。\n",
        [file](Invocation& run) { return runBackup(run.state, *file, run.io); });
    command.add_option("FILE", *file, "書き出すバックアップのファイル")->type_name("")->required();
}

}  // namespace tevora::cli
