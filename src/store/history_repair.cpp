/*
 * Mends damaged drawings in memory first and opens the history file for writing only if something
 * changed. The exclusive lock is taken before the read and lives until the return, so no other
 * holder can alter the records between the check and the write.
 */
#include "store/history_repair.h"

#include "store/data_files.h"
#include "store/history_report.h"

namespace tevora {

RepairOutcome repairHistory(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
    RepairOutcome outcome;
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Exclusive, wait);
    if (!lock.held()) {
        outcome.failure = lock.failure() ? *lock.failure() : lockBusyNotice();
        return outcome;
    }
    HistoryReading reading = readWholeHistory(folder);
    if (reading.failure) {
        outcome.failure = reading.failure;
        return outcome;
    }

    // Each drawing is checked against its predecessor as it will stand after the repair.
    std::vector<DrawRecord>& records = reading.records;
    std::vector<std::size_t> changed;
    const DrawRecord none{};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const long long drawNo = static_cast<long long>(i) + 1;
        // Earlier records are already mended in place here, unlike in checkHistory. If only the
        // code of drawing 5 was wrong, drawing 6 is judged against the corrected code and may need
        // no change. A predecessor that could not be mended still serves with its stored codes.
        const DrawRecord& previous = i == 0 ? none : records[i - 1];
        std::string reason = damageReason(records[i], previous, drawNo);
        if (reason.empty()) {
            continue;
        }
        const DrawingFault fault{static_cast<int>(drawNo), DrawingState::Damaged, reason};
        if (const std::optional<DrawRecord> mended = repairedRecord(records[i], previous, drawNo)) {
            records[i] = *mended;
            changed.push_back(i);
            outcome.repaired.push_back(fault);
        } else {
            outcome.leftAlone.push_back(fault);
        }
    }
    // leftAlone may hold entries here even though there is nothing to write.
    if (changed.empty()) {
        return outcome;
    }

    HistoryFile file(folder, lock);
    if (!file.isOpen()) {
        outcome.failure = fileOpenFailure(file.path(), true);
        // The list was filled before any write, so each failure from here on must empty it;
        // leftAlone remains valid.
        outcome.repaired.clear();
        return outcome;
    }
    for (const std::size_t i : changed) {
        if (!file.write(static_cast<long long>(i) + 1, records[i])) {
            outcome.failure = fileWriteFailure(file.path());
            outcome.repaired.clear();
            return outcome;
        }
    }
    if (!file.sync()) {
        outcome.failure = fileWriteFailure(file.path());
        outcome.repaired.clear();
    }
    return outcome;
}

}  // namespace tevora
