/*
 * Reads a whole history into memory and words what a check or a repair found as notices and lines
 * for the user. A HistoryReading carries either all the records or a failure, and the notice
 * functions branch on that before they hand the records to checkHistory. The load and counting
 * notices share one helper and differ only in whether missing drawings count. Only the shared
 * reader takes a lock; the other functions that read a folder do so under whatever the caller
 * holds.
 */
#include "store/history_report.h"

#include "store/data_files.h"
#include "store/history_repair.h"
#include "store/numbers.h"

namespace tevora {

HistoryReading readWholeHistory(const std::filesystem::path& folder) {
    HistoryReading reading;
    HistoryFile file(folder, OpenMode::Read);
    reading.path = file.path();
    if (!file.isOpen()) {
        reading.failure = fileOpenFailure(file.path());
        return reading;
    }
    reading.recordCount = file.recordCount();
    // Tested before the resize, so an overlong file costs no memory. recordCount keeps its value,
    // which is how loadNotice later tells this failure from the others.
    if (historyTooLong(reading.recordCount)) {
        reading.failure = historyTooLongNotice(file.path());
        return reading;
    }
    reading.records.resize(static_cast<std::size_t>(reading.recordCount));
    for (long long n = 1; n <= reading.recordCount; ++n) {
        if (!file.read(n, reading.records[static_cast<std::size_t>(n - 1)])) {
            // One unreadable record discards those already read, so a failed reading never passes
            // for a shorter or partly filled history.
            reading.records.clear();
            reading.failure = fileReadFailure(file.path());
            return reading;
        }
    }
    return reading;
}

HistoryReading readWholeHistoryShared(const std::filesystem::path& folder,
                                      std::chrono::milliseconds wait) {
    // The lock stays in scope until readWholeHistory has returned, so it covers the opening, the
    // count and every record.
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared, wait);
    if (!lock.held()) {
        HistoryReading reading;
        // No file is opened on this way out, so the path is worked out separately and the reading
        // still names its file.
        reading.path = resolveDataFile(folder, kHistoryFileName);
        reading.failure = lock.failure() ? *lock.failure() : lockBusyNotice();
        return reading;
    }
    return readWholeHistory(folder);
}

Notice damagedHistoryNotice(const std::filesystem::path& path, const DrawingFault& first) {
    return caution("ファイル「" + path.string() + "」の第" + decimalText(first.drawNo) +
                   "回の記録が壊れています（" + first.reason +
                   "）。「ﾃﾞｰﾀ」メニューの「履歴の点検…」で点検し、修復できます。");
}

Notice missingDrawingsNotice(const std::filesystem::path& path, int first, int count) {
    // The count includes the first drawing: first 12 and count 1 give "第12回", first 12 and count 3
    // give "第12回など 3 回".
    const std::string which =
        count == 1 ? "第" + decimalText(first) + "回"
                   : "第" + decimalText(first) + "回など " + decimalText(count) + " 回";
    return caution("ファイル「" + path.string() + "」の" + which +
                   "が未登録です（すべて 0 の記録）。分析と成績はこの回を除いて数えます。"
                   "「当選数字登録」で登録できます。");
}

namespace {

std::optional<Notice> loadNotice(const HistoryReading& reading, bool withMissing) {
    if (reading.failure) {
        // Of all failures only the overlong history is passed on. The rest give no notice.
        if (historyTooLong(reading.recordCount)) {
            return reading.failure;
        }
        return std::nullopt;
    }
    // The whole list is searched for damage before missing drawings are considered, so a damaged
    // drawing 900 wins over a missing drawing 5.
    const HistoryCheck check = checkHistory(reading.records);
    for (const DrawingFault& fault : check.faults) {
        if (fault.state == DrawingState::Damaged) {
            return damagedHistoryNotice(reading.path, fault);
        }
    }
    if (withMissing && check.missing > 0) {
        // No fault is Damaged by now, so the front one is the first missing drawing. This relies
        // on checkHistory listing an entry in faults whenever it counts a missing drawing.
        return missingDrawingsNotice(reading.path, check.faults.front().drawNo, check.missing);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Notice> historyLoadNotice(const std::filesystem::path& folder) {
    return historyLoadNotice(readWholeHistory(folder));
}

std::optional<Notice> historyLoadNotice(const HistoryReading& reading) {
    return loadNotice(reading, false);
}

std::optional<Notice> historyCountingNotice(const std::filesystem::path& folder) {
    return historyCountingNotice(readWholeHistory(folder));
}

std::optional<Notice> historyCountingNotice(const HistoryReading& reading) {
    return loadNotice(reading, true);
}

std::string faultLine(const DrawingFault& fault) {
    const std::string drawing = "第" + decimalText(fault.drawNo) + "回: ";
    if (fault.state == DrawingState::Missing) {
        return drawing + "未登録です（すべて 0 の記録）";
    }
    // Only a damaged drawing shows its reason; the missing line has fixed words.
    return drawing + "壊れています（" + fault.reason + "）";
}

std::string checkSummary(const HistoryCheck& check, long long recordCount) {
    const std::string all = "全 " + decimalText(recordCount) + " 回";
    if (check.faults.empty()) {
        return all + "に、壊れた回も未登録の回もありません。";
    }
    return all + "のうち、壊れた回 " + decimalText(check.damaged) + "、未登録の回 " +
           decimalText(check.missing) + " です。";
}

// Repaired drawings come first, then those left alone, so the lines are not in drawing order
// overall. outcome.failure is not read here, so the lines fit only an outcome without one.
std::vector<std::string> repairLines(const RepairOutcome& outcome) {
    std::vector<std::string> lines;
    for (const DrawingFault& fault : outcome.repaired) {
        lines.push_back("第" + decimalText(fault.drawNo) + "回: 修復しました（" + fault.reason +
                        "）");
    }
    for (const DrawingFault& fault : outcome.leftAlone) {
        lines.push_back("第" + decimalText(fault.drawNo) + "回: 数字が 0〜9 でないため修復できま" +
                        "せん（" + fault.reason + "）");
    }
    if (outcome.repaired.empty() && outcome.leftAlone.empty()) {
        lines.push_back("修復の必要な回はありません。");
    } else {
        // Two repaired and one left alone give three drawing lines, then "修復した回 2、修復できない回 1 です。"
        lines.push_back("修復した回 " +
                        decimalText(static_cast<long long>(outcome.repaired.size())) +
                        "、修復できない回 " +
                        decimalText(static_cast<long long>(outcome.leftAlone.size())) + " です。");
    }
    return lines;
}

}  // namespace tevora
