#include "store/history_report.h"

#include "store/data_files.h"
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
    if (historyTooLong(reading.recordCount)) {
        reading.failure = historyTooLongNotice(file.path());
        return reading;
    }
    reading.records.resize(static_cast<std::size_t>(reading.recordCount));
    for (long long n = 1; n <= reading.recordCount; ++n) {
        if (!file.read(n, reading.records[static_cast<std::size_t>(n - 1)])) {
            reading.records.clear();
            reading.failure = fileReadFailure(file.path());
            return reading;
        }
    }
    return reading;
}

Notice damagedHistoryNotice(const std::filesystem::path& path, const DrawingFault& first) {
    return caution("ファイル「" + path.string() + "」の第" + decimalText(first.drawNo) +
                   "回の記録が壊れています（" + first.reason +
                   "）。「ﾃﾞｰﾀ」メニューの「履歴の点検…」で点検し、修復できます。");
}

std::optional<Notice> historyLoadNotice(const std::filesystem::path& folder) {
    const HistoryReading reading = readWholeHistory(folder);
    if (reading.failure) {
        if (historyTooLong(reading.recordCount)) {
            return reading.failure;
        }
        return std::nullopt;
    }
    const HistoryCheck check = checkHistory(reading.records);
    for (const DrawingFault& fault : check.faults) {
        if (fault.state == DrawingState::Damaged) {
            return damagedHistoryNotice(reading.path, fault);
        }
    }
    return std::nullopt;
}

}  // namespace tevora
