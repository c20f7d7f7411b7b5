/*
 * Fits the ticket log into the check and the repair of the data folder. The two folder functions
 * hand checkTicketLog and repairTicketLog as side-file steps to checkFolder and repairFolder. Both
 * steps start from one readTicketLog under the caller's lock and tell bad lines, held in faults,
 * from a file that could not be read, which has a failure but no faults. Only the repair writes,
 * and only after a copy has been kept.
 */
#include "tickets/ticket_log_check.h"

#include "store/data_files.h"
#include "store/numbers.h"
#include "store/printable_text.h"
#include "tickets/ticket_log.h"

namespace tevora {

void checkTicketLog(const std::filesystem::path& folder, const HistoryLock& lock,
                    FolderCheck& check) {
    const TicketLogReading log = readTicketLog(folder, lock);
    const std::string name = log.path.filename().string();
    for (const std::string& fault : log.faults) {
        check.lines.push_back(name + " " + printableText(fault));
    }
    if (!log.faults.empty()) {
        // A log with any line that is no ticket is used by nothing.
        check.unusableFiles.emplace_back(name, log.faults.front());
    }
    // A failure without faults means the file was not read at all, so it is reported as a failure
    // and not counted as damage.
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

std::optional<Notice> repairTicketLog(const std::filesystem::path& folder, const HistoryLock& lock,
                                      int today, FolderRepair& repair) {
    const TicketLogReading reading = readTicketLog(folder, lock);
    // Without bad lines there is nothing to mend: a whole log returns nullopt, an unreadable one
    // its failure, and neither is written over.
    if (reading.faults.empty()) {
        return reading.failure;
    }
    const std::string name = reading.path.filename().string();
    // The copy comes before the write, since the rewritten log no longer holds the bad lines;
    // without a copy the log stays as it is.
    const std::string copy = keepBadCopy(reading.path, today);
    if (copy.empty()) {
        return fileCaution("ファイル「" + reading.path.string() +
                           "」の写しを残せないため、直さずにそのままにします。");
    }
    // Writes readable, not log, because log is empty as soon as one line is bad.
    if (std::optional<Notice> failure = writeTicketLog(folder, lock, reading.readable)) {
        return failure;
    }
    // Reported only once the write has succeeded, so the lines named here really are gone from the
    // log.
    for (const std::string& fault : reading.faults) {
        repair.lines.push_back(name + " " + printableText(fault) + " → 取り除きました");
    }
    repair.lines.push_back(name + ": " + repairCopyLine(copy));
    return std::nullopt;
}

FolderRepair repairFolderWithTicketLog(const std::filesystem::path& folder, int today) {
    static constexpr SideFileRepair kSideRepairs[] = {repairTicketLog};
    return repairFolder(folder, kSideRepairs, today);
}

}  // namespace tevora
