#include "tickets/ticket_log_check.h"

#include "store/numbers.h"
#include "store/printable_text.h"
#include "tickets/ticket_log.h"

namespace tevora {

void checkTicketLog(const std::filesystem::path& folder, FolderCheck& check) {
    const TicketLogReading log = readTicketLog(folder);
    const std::string name = log.path.filename().string();
    for (const std::string& fault : log.faults) {
        check.lines.push_back(name + " " + printableText(fault));
    }
    if (!log.faults.empty()) {
        // A log with any line that is no ticket is used by nothing.
        check.unusableFiles.emplace_back(name, log.faults.front());
    }
    if (log.failure && log.faults.empty()) {
        check.sideFailures.push_back(*log.failure);
        return;
    }
    if (log.failure) {
        check.lines.push_back("購入記録（" + name + "）が壊れています。");
        ++check.sideFaults;
        return;
    }
    if (!log.log.tickets.empty()) {
        check.lines.push_back(
            "購入記録: " + decimalText(static_cast<long long>(log.log.tickets.size())) +
            "枚、壊れた行はありません。");
    }
}

FolderCheck checkFolderWithTicketLog(const std::filesystem::path& folder) {
    static constexpr SideFileCheck kSideChecks[] = {checkTicketLog};
    return checkFolder(folder, kSideChecks);
}

}  // namespace tevora
