/*
 * Checks and repairs a data folder as a whole, gathering the results into one report. checkFolder
 * reads under a single shared lock: the history comes first, since the facts are compared with its
 * records, then the side checks passed in, the facts and the marks. repairFolder changes files in
 * a similar order, mending the history before anything is judged by it. A failure in the history
 * ends the check, while one in the facts or marks is noted and the check goes on; in a repair, the
 * first failure stops the rest but leaves finished steps in place.
 */
#include "exchange/folder_check.h"

#include <algorithm>

#include "store/data_files.h"
#include "store/draw_facts.h"
#include "store/folder_commit.h"
#include "store/history_lock.h"
#include "store/history_repair.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/printable_text.h"
#include "store/store_marks.h"

namespace tevora {

namespace {

// Adds two kinds of fault to one count: lines that do not read, and facts that do not fit the
// history passed in. An absent file adds nothing to the report, not even a summary line.
void checkFactsFile(const std::filesystem::path& folder, const HistoryLock& lock,
                    std::span<const DrawRecord> history, FolderCheck& check) {
    const DrawFactsReading reading = readDrawFacts(folder, lock);
    if (!reading.present) {
        return;
    }
    if (reading.failure) {
        check.sideFailures.push_back(*reading.failure);
        check.unusableFiles.emplace_back(kDrawFactsFileName, reading.failure->text);
        return;
    }
    // The file is unusable when it has faults and yields no known fact. none_of is also true for
    // an empty list, so a file in which no line could be read qualifies, while one without faults
    // does not, however little it holds.
    if (!reading.faults.empty() &&
        std::none_of(reading.facts.drawings.begin(), reading.facts.drawings.end(),
                     [](const DrawFact& fact) { return fact.known(); })) {
        check.unusableFiles.emplace_back(kDrawFactsFileName, reading.faults.front());
    }
    int faults = 0;
    for (const std::string& fault : reading.faults) {
        check.lines.push_back(std::string(kDrawFactsFileName) + " " + fault);
        ++faults;
    }
    for (const DrawingFault& fault : checkDrawFacts(reading.facts, history)) {
        check.lines.push_back(std::string(kDrawFactsFileName) + " " + faultLine(fault));
        ++faults;
    }
    check.lines.push_back(
        std::string("抽選日・配当: ") +
        (faults == 0 ? "異常はありません" : decimalText(faults) + " 件の異常があります"));
    check.sideFaults += faults;
}

void checkMarks(const std::filesystem::path& folder, const HistoryLock& lock, FolderCheck& check) {
    const StoreMarkCheck marks = checkStoreMarks(folder, lock);
    if (marks.failure) {
        check.sideFailures.push_back(*marks.failure);
        return;
    }
    // Faults alongside at least one mark leave the file usable; they are then listed and counted
    // below without an entry here.
    if (!marks.faults.empty() && marks.marks == 0) {
        const StoreMarkFault& first = marks.faults.front();
        check.unusableFiles.emplace_back(kStoreMarkFileName,
                                         decimalText(first.line) + "行目: " + first.reason);
    }
    for (const StoreMarkFault& fault : marks.faults) {
        check.lines.push_back(storeMarkFaultLine(fault));
    }
    if (marks.present) {
        check.lines.push_back(storeMarkSummary(marks));
    }
    check.sideFaults += static_cast<int>(marks.faults.size());
}

// Drops the lines of the facts file that cannot be read and the facts that cannot be true of the
// history, after keeping a copy of the file as it was.
std::optional<Notice> repairFacts(const std::filesystem::path& folder, const HistoryLock& lock,
                                  int today, FolderRepair& repair) {
    // An empty result means either that nothing needed repair or that the repair succeeded; the
    // lines added to repair tell the two apart.
    DrawFactsReading reading = readDrawFacts(folder, lock);
    if (!reading.present) {
        return std::nullopt;
    }
    if (reading.failure) {
        return reading.failure;
    }
    // The history is read again under this lock, so the facts are compared with the digits as
    // repairHistory left them.
    const HistoryReading history = readWholeHistory(folder);
    if (history.failure) {
        return history.failure;
    }
    std::vector<std::string> dropped;
    for (const std::string& fault : reading.faults) {
        // This only notes the line. It disappears because the file is written back from the facts
        // that could be read.
        dropped.push_back(std::string(kDrawFactsFileName) + " " + fault + " → 取り除きました");
    }
    for (const DrawingFault& fault : checkDrawFacts(reading.facts, history.records)) {
        // The drawing loses its whole fact, date and payouts alike, even if the fault concerns one
        // of them.
        reading.facts.at(fault.drawNo) = DrawFact{};
        dropped.push_back(std::string(kDrawFactsFileName) + " " + faultLine(fault) +
                          " → 取り除きました");
    }
    // A file without faults is neither copied nor rewritten.
    if (dropped.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path path = resolveDataFile(folder, kDrawFactsFileName);
    const std::string copy = keepBadCopy(path, today);
    // The copy is the only way back to the dropped content, so without it the file is left
    // unchanged.
    if (copy.empty()) {
        return fileCaution("ファイル「" + path.string() +
                           "」の写しを残せないため、直さずにそのままにします。");
    }
    if (std::optional<Notice> failure = writeDrawFacts(folder, reading.facts, lock)) {
        return failure;
    }
    // The lines join the report after the write has succeeded, so a failed repair does not claim
    // that anything was removed.
    repair.lines.insert(repair.lines.end(), dropped.begin(), dropped.end());
    repair.lines.push_back(std::string(kDrawFactsFileName) + ": " + repairCopyLine(copy));
    return std::nullopt;
}

}  // namespace

FolderCheck checkFolder(const std::filesystem::path& folder,
                        std::span<const SideFileCheck> sideChecks) {
    FolderCheck check;
    // Taking the lock finishes a commit a killed writer left; the check says it found one.
    const bool pending = commitPending(folder);
    // One shared lock for every file, so that what is compared belongs to one moment.
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared);
    if (!lock.held()) {
        // A lock can be refused without a notice of its own; the busy notice then stands in, so
        // that failure is set whenever the check did not run.
        check.failure = lock.failure() ? *lock.failure() : lockBusyNotice();
        return check;
    }
    // pending was read before the lock was taken. Only a commit that was there then and is gone
    // now has been finished in between; one still pending is not reported as done.
    if (pending && !commitPending(folder)) {
        check.lines.push_back("途中で止まった書き込み（" + std::string(kCommitRecordName) +
                              "）がありましたが、終えました。");
    }
    const HistoryReading reading = readWholeHistory(folder);
    if (reading.failure) {
        check.failure = reading.failure;
        return check;
    }
    const HistoryCheck result = checkHistory(reading.records);
    for (const DrawingFault& fault : result.faults) {
        check.lines.push_back(faultLine(fault));
    }
    check.lines.push_back(checkSummary(result, reading.recordCount));
    check.damaged = static_cast<int>(result.damaged);
    // The side checks write straight into the shared report, so their order in the span is the
    // order of their lines.
    for (const SideFileCheck sideCheck : sideChecks) {
        sideCheck(folder, lock, check);
    }
    checkFactsFile(folder, lock, reading.records, check);
    checkMarks(folder, lock, check);
    return check;
}

// Each step builds on the one before. On failure the report keeps the lines of the steps already
// done, so it still tells what was changed.
FolderRepair repairFolder(const std::filesystem::path& folder,
                          std::span<const SideFileRepair> sideRepairs, int today) {
    FolderRepair repair;
    const RepairOutcome outcome = repairHistory(folder);
    if (outcome.failure) {
        repair.failure = outcome.failure;
        return repair;
    }
    repair.lines = repairLines(outcome);
    repair.leftAlone = static_cast<int>(outcome.leftAlone.size());
    {
        // repairHistory and repairStoreMarks are given only the folder, not a lock, so this lock
        // is confined to the block between them and released before the marks are repaired.
        const HistoryLock lock = HistoryLock::take(folder, LockMode::Exclusive);
        if (!lock.held()) {
            repair.failure = lock.failure() ? *lock.failure() : lockBusyNotice();
            return repair;
        }
        if ((repair.failure = repairFacts(folder, lock, today, repair))) {
            return repair;
        }
        for (const SideFileRepair sideRepair : sideRepairs) {
            // The assignment inside the condition stores the notice and tests it at once, so the
            // first side repair that fails keeps the later ones from running.
            if ((repair.failure = sideRepair(folder, lock, today, repair))) {
                return repair;
            }
        }
    }
    const StoreMarkRepair marks = repairStoreMarks(folder, today);
    if (marks.failure) {
        repair.failure = marks.failure;
        return repair;
    }
    for (const StoreMarkFault& fault : marks.dropped) {
        repair.lines.push_back(storeMarkFaultLine(fault) + " → 取り除きました");
    }
    // An empty keptAs means no copy was made, so there is no name to report.
    if (!marks.keptAs.empty()) {
        repair.lines.push_back(std::string(kStoreMarkFileName) + ": " +
                               repairCopyLine(marks.keptAs));
    }
    return repair;
}

}  // namespace tevora
