#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/draw_record.h"
#include "store/history_check.h"
#include "store/history_lock.h"
#include "store/notice.h"

namespace tevora {

// Every whole record of a history, read for a check.
struct HistoryReading {
    std::filesystem::path path;
    long long recordCount = 0;
    std::vector<DrawRecord> records;  // drawing d is records[d - 1]; empty when too long
    std::optional<Notice> failure;    // the file could not be read, or it is too long
};

// Reads the history of folder whole, under the lock the caller holds. A history beyond the slots
// is not read: failure says so.
HistoryReading readWholeHistory(const std::filesystem::path& folder);

// The same under the lock taken shared for the reading, waiting up to wait: a check never sees
// a write half done, nor answers while a writer is at work. Failure is the lock's when it is not
// had.
HistoryReading readWholeHistoryShared(const std::filesystem::path& folder,
                                      std::chrono::milliseconds wait = kLockWait);

// The "注意" for a history whose first damaged drawing is drawNo.
Notice damagedHistoryNotice(const std::filesystem::path& path, const DrawingFault& first);

// The one "注意" a window gives when it loads the history of folder: a history beyond the slots,
// or its first damaged drawing. Missing drawings are no fault here; nor is a file that cannot be
// read, which the load reports itself.
std::optional<Notice> historyLoadNotice(const std::filesystem::path& folder);
// The same of a history the caller has read already.
std::optional<Notice> historyLoadNotice(const HistoryReading& reading);

// The "注意" a window that counts over the history gives: the load notice, or else its missing
// drawings, which such a window leaves out of every count.
std::optional<Notice> historyCountingNotice(const std::filesystem::path& folder);
// The same of a history the caller has read already.
std::optional<Notice> historyCountingNotice(const HistoryReading& reading);

// The "注意" for missing drawings, naming the first and how many; first is a drawing number.
Notice missingDrawingsNotice(const std::filesystem::path& path, int first, int count);

// One line of a check's list: the drawing and what is wrong with it.
std::string faultLine(const DrawingFault& fault);

// The closing line of a check: how many drawings are damaged and how many missing.
std::string checkSummary(const HistoryCheck& check, long long recordCount);

// What a repair did, one line per drawing, then a closing line.
struct RepairOutcome;
std::vector<std::string> repairLines(const RepairOutcome& outcome);

}  // namespace tevora
