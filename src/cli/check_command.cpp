// tevora-cli check: the damaged and missing drawings of the history, and their repair.

#include <memory>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "store/japan_time.h"
#include "store/printable_text.h"
#include "tickets/ticket_log_check.h"

namespace tevora::cli {

namespace {

// Checks the history and the files beside it, or repairs them when asked. The parsed flag selects
// one of two paths in runCheck; both print their lines to out, flush, and then derive the exit
// code from the stream's state as well as from the findings.
struct CheckOptions {
    bool repair = false;
};

// 0 when no drawing is (or stays) damaged and the files beside the history hold, 1 otherwise.
int runCheck(AppState& state, const CheckOptions& check, Output io) {
    if (check.repair) {
        const FolderRepair repair =
            repairFolderWithTicketLog(state.dataFolder, japanTime(state.now()).date);
        // The lines are printed before the failure is looked at, so whatever was reported up to a
        // failure still reaches the user.
        for (const std::string& line : repair.lines) {
            io.out << line << '\n';
        }
        // Flushing first brings a write error to light, so the test of io.out below can see it.
        io.out.flush();
        if (repair.failure) {
            return tell(io.err, *repair.failure);
        }
        // The conditional applies to the whole disjunction: either lost output or a drawing left
        // alone gives 1.
        return !io.out || repair.leftAlone > 0 ? kExitFileFailure : kExitOk;
    }
    const FolderCheck result = checkFolderWithTicketLog(state.dataFolder);
    if (result.failure) {
        return tell(io.err, *result.failure);
    }
    for (const std::string& line : result.lines) {
        io.out << printableText(line) << '\n';
    }
    io.out.flush();
    // The codes returned by tell are dropped here; whole() decides the result.
    for (const Notice& failure : result.sideFailures) {
        tell(io.err, failure);
    }
    return !io.out || !result.whole() ? kExitFileFailure : kExitOk;
}

}  // namespace

void addCheckCommand(CommandRegistry& commands) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App& command = commands.add(
        "check", "当選数字の履歴を点検します",
        "TEVORA.dat の記録を一回ずつ確かめ、壊れた回（数字が 0〜9 でない、桁コード・奇数と大小の"
        "印・\n遷移が数字や前回と合わない）と未登録の回（すべて 0 の記録）を、何が違うかとともに"
        "示します。\n予想を保存した時期の印（TEVMARK.txt）があれば、各印が保存された予想と合うかも"
        "確かめます。\n壊れた回かおかしな印があれば終了コード 1、なければ 0 です。\n"
        "--repair を付けると、数字を正として桁コード・印・遷移を計算し直し、変わる記録だけを"
        "書き直します。\n数字が 0〜9 でない回は示すだけで、そのままにします。\n",
        [options](Invocation& run) { return runCheck(run.state, *options, run.io); });
    command.add_flag("--repair", options->repair,
                     "壊れた回の桁コード・印・遷移を数字から計算し直します");
}

}  // namespace tevora::cli
