// tevora-cli check: the damaged and missing drawings of the history, and their repair.

#include <memory>
#include <ostream>
#include <string>

#include "store/numbers.h"

#include "cli/command.h"
#include "record/ticket_log.h"
#include "store/draw_facts.h"
#include "store/history_repair.h"
#include "store/history_report.h"
#include "store/printable_text.h"
#include "store/store_marks.h"

namespace tevora::cli {

namespace {

struct CheckOptions {
    bool repair = false;
};

// The ticket log's damaged lines; false when it has any or cannot be read.
bool checkTicketLog(AppState& state, Output io) {
    const TicketLogReading log = readTicketLog(state.dataFolder);
    const std::string name = log.path.filename().string();
    for (const std::string& fault : log.faults) {
        io.out << name << " " << printableText(fault) << '\n';
    }
    if (log.failure && log.faults.empty()) {
        tell(io.err, *log.failure);
        return false;
    }
    if (log.failure) {
        io.out << "購入記録（" << name << "）が壊れています。\n";
        return false;
    }
    if (!log.log.tickets.empty()) {
        io.out << "購入記録: " << log.log.tickets.size() << "枚、壊れた行はありません。\n";
    }
    return true;
}

// The faults of the dates and payouts kept beside the history, told line by line; how many.
int checkFactsFile(AppState& state, const HistoryReading& history, Output io) {
    const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
    if (!lock.held()) {
        tell(io.err, *lock.failure());
        return 1;
    }
    const DrawFactsReading reading = readDrawFacts(state.dataFolder, lock);
    if (!reading.present) {
        return 0;
    }
    if (reading.failure) {
        tell(io.err, *reading.failure);
        return 1;
    }
    int faults = 0;
    for (const std::string& fault : reading.faults) {
        io.out << kDrawFactsFileName << " " << fault << '\n';
        ++faults;
    }
    for (const DrawingFault& fault : checkDrawFacts(reading.facts, history.records)) {
        io.out << kDrawFactsFileName << " " << faultLine(fault) << '\n';
        ++faults;
    }
    io.out << "抽選日・配当: "
           << (faults == 0 ? "異常はありません" : decimalText(faults) + " 件の異常があります")
           << '\n';
    return faults;
}

// 0 when no drawing is (or stays) damaged, 1 when one is or the history cannot be used.
int runCheck(AppState& state, const CheckOptions& check, Output io) {
    if (check.repair) {
        const RepairOutcome outcome = repairHistory(state.dataFolder);
        if (outcome.failure) {
            return tell(io.err, *outcome.failure);
        }
        for (const std::string& line : repairLines(outcome)) {
            io.out << line << '\n';
        }
        const StoreMarkRepair marks = repairStoreMarks(state.dataFolder);
        if (marks.failure) {
            io.out.flush();
            return tell(io.err, *marks.failure);
        }
        for (const StoreMarkFault& fault : marks.dropped) {
            io.out << storeMarkFaultLine(fault) << " → 取り除きました\n";
        }
        io.out.flush();
        return !io.out ? kExitFileFailure : outcome.leftAlone.empty() ? kExitOk : kExitFileFailure;
    }
    const HistoryReading reading = readWholeHistoryShared(state.dataFolder);
    if (reading.failure) {
        return tell(io.err, *reading.failure);
    }
    const HistoryCheck result = checkHistory(reading.records);
    for (const DrawingFault& fault : result.faults) {
        io.out << faultLine(fault) << '\n';
    }
    io.out << checkSummary(result, reading.recordCount) << '\n';
    const bool ticketsWhole = checkTicketLog(state, io);
    const int factFaults = checkFactsFile(state, reading, io);
    // The marks of when predictions were stored are never required; when present, each must
    // vouch for a stored prediction.
    const StoreMarkCheck marks = checkStoreMarks(state.dataFolder);
    if (marks.failure) {
        io.out.flush();
        return tell(io.err, *marks.failure);
    }
    for (const StoreMarkFault& fault : marks.faults) {
        io.out << storeMarkFaultLine(fault) << '\n';
    }
    if (marks.present) {
        io.out << storeMarkSummary(marks) << '\n';
    }
    io.out.flush();
    const bool whole =
        result.damaged == 0 && ticketsWhole && factFaults == 0 && marks.faults.empty();
    return !io.out || !whole ? kExitFileFailure : kExitOk;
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
