#include "exchange/folder_check.h"

#include <algorithm>

#include "store/draw_facts.h"
#include "store/history_lock.h"
#include "store/history_repair.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/printable_text.h"
#include "store/store_marks.h"

namespace tevora {

namespace {

void checkFactsFile(const std::filesystem::path& folder, std::span<const DrawRecord> history,
                    FolderCheck& check) {
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared);
    if (!lock.held()) {
        check.sideFailures.push_back(lock.failure() ? *lock.failure() : lockBusyNotice());
        return;
    }
    const DrawFactsReading reading = readDrawFacts(folder, lock);
    if (!reading.present) {
        return;
    }
    if (reading.failure) {
        check.sideFailures.push_back(*reading.failure);
        check.unusableFiles.emplace_back(kDrawFactsFileName, reading.failure->text);
        return;
    }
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

void checkMarks(const std::filesystem::path& folder, FolderCheck& check) {
    const StoreMarkCheck marks = checkStoreMarks(folder);
    if (marks.failure) {
        check.sideFailures.push_back(*marks.failure);
        return;
    }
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

}  // namespace

FolderCheck checkFolder(const std::filesystem::path& folder,
                        std::span<const SideFileCheck> sideChecks) {
    FolderCheck check;
    const HistoryReading reading = readWholeHistoryShared(folder);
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
    for (const SideFileCheck sideCheck : sideChecks) {
        sideCheck(folder, check);
    }
    checkFactsFile(folder, reading.records, check);
    checkMarks(folder, check);
    return check;
}

FolderRepair repairFolder(const std::filesystem::path& folder) {
    FolderRepair repair;
    const RepairOutcome outcome = repairHistory(folder);
    if (outcome.failure) {
        repair.failure = outcome.failure;
        return repair;
    }
    repair.lines = repairLines(outcome);
    repair.leftAlone = static_cast<int>(outcome.leftAlone.size());
    const StoreMarkRepair marks = repairStoreMarks(folder);
    if (marks.failure) {
        repair.failure = marks.failure;
        return repair;
    }
    for (const StoreMarkFault& fault : marks.dropped) {
        repair.lines.push_back(storeMarkFaultLine(fault) + " → 取り除きました");
    }
    return repair;
}

}  // namespace tevora
