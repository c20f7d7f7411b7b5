#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"
#include "store/history_repair.h"
#include "store/history_report.h"

namespace tevora::cli {

std::unique_ptr<CheckCommand> addCheckCommand(CLI::App& app) {
    auto check = std::make_unique<CheckCommand>();
    check->command = app.add_subcommand("check", "当選数字の履歴を点検します");
    check->command->group("コマンド");
    check->command->get_help_ptr()->group("オプション");
    check->command->footer(
        "TEVORA.dat の記録を一回ずつ確かめ、壊れた回（数字が 0〜9 でない、桁コード・奇数と大小の"
        "印・\n遷移が数字や前回と合わない）と未登録の回（すべて 0 の記録）を、何が違うかとともに"
        "示します。\n壊れた回があれば終了コード 1、なければ 0 です。\n"
        "--repair を付けると、数字を正として桁コード・印・遷移を計算し直し、変わる記録だけを"
        "書き直します。\n数字が 0〜9 でない回は示すだけで、そのままにします。\n");
    check->command->add_flag("--repair", check->repair,
                             "壊れた回の桁コード・印・遷移を数字から計算し直します");
    return check;
}

int runCheck(AppState& state, const CheckCommand& check, Output io) {
    if (check.repair) {
        const RepairOutcome outcome = repairHistory(state.dataFolder);
        if (outcome.failure) {
            io.err << outcome.failure->text << '\n';
            return kExitFileFailure;
        }
        for (const std::string& line : repairLines(outcome)) {
            io.out << line << '\n';
        }
        io.out.flush();
        return !io.out ? kExitFileFailure : outcome.leftAlone.empty() ? kExitOk : kExitFileFailure;
    }
    const HistoryReading reading = readWholeHistory(state.dataFolder);
    if (reading.failure) {
        io.err << reading.failure->text << '\n';
        return kExitFileFailure;
    }
    const HistoryCheck result = checkHistory(reading.records);
    for (const DrawingFault& fault : result.faults) {
        io.out << faultLine(fault) << '\n';
    }
    io.out << checkSummary(result, reading.recordCount) << '\n';
    io.out.flush();
    return !io.out || result.damaged > 0 ? kExitFileFailure : kExitOk;
}

}  // namespace tevora::cli
