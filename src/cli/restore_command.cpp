// tevora-cli restore: the working folder's data replaced by those of a backup.

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "store/folder_backup.h"

namespace tevora::cli {

namespace {

// Reads a whole backup file into memory and hands its bytes to restoreFolder, which replaces the
// working folder's data. Opening and measuring come first, so a file that cannot be opened or is
// too large leaves the folder untouched. tell prints the notice of a failure and supplies the exit
// code.
int runRestore(AppState& state, const std::string& file, Output io) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return tell(io.err, caution("ファイル「" + file + "」を開けません。"));
    }
    // A backup holds at most the five files, each bounded by the readers of its own.
    constexpr std::streamoff kLargest = 256LL << 20;
    // Measured before it is read, so a huge file is turned away without filling memory. The limit
    // is 268435456 bytes, and a file of just that size still passes.
    in.seekg(0, std::ios::end);
    if (in.tellg() > kLargest) {
        return tell(io.err,
                    caution("ファイル「" + file + "」は Tevora のバックアップではありません。"));
    }
    // Back to the start, or the read below would begin at the end and find nothing.
    in.seekg(0);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (in.bad()) {
        return tell(io.err, caution("ファイル「" + file + "」を読めません。"));
    }
    if (const std::optional<Notice> refusal = restoreFolder(state.dataFolder, bytes)) {
        return tell(io.err, *refusal);
    }
    io.out << "バックアップから復元しました。\n";
    return kExitOk;
}

}  // namespace

void addRestoreCommand(CommandRegistry& commands) {
    auto file = std::make_shared<std::string>();
    CLI::App& command = commands.add(
        "restore", "バックアップからデータを復元します",
        "backup、デスクトップ版、Web 版のどれかで作ったバックアップ FILE で、作業フォルダーの"
        "データを置き換えます。\nバックアップに無いファイルは消えます。途中で切れたり壊れたり"
        "したファイルは復元せず、終了コード 2 です。\n",
        [file](Invocation& run) { return runRestore(run.state, *file, run.io); });
    command.add_option("FILE", *file, "復元するバックアップのファイル")->type_name("")->required();
}

}  // namespace tevora::cli
