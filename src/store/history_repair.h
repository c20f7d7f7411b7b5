#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "store/history_check.h"
#include "store/history_lock.h"
#include "store/notice.h"

namespace tevora {

struct RepairOutcome {
    std::vector<DrawingFault> repaired;   // what each mended drawing had wrong
    std::vector<DrawingFault> leftAlone;  // damaged drawings whose digits are out of range
    std::optional<Notice> failure;        // then nothing was written and repaired is empty
};

// Recomputes codes, flags and transitions of every damaged drawing from its digits, which are
// the truth, under the writer lock. A drawing with a digit outside 0..9 is listed and left as it
// is; missing drawings stay missing. The file is replaced whole with the mended records, or not at
// all. When another writer keeps the lock beyond wait, nothing is written.
RepairOutcome repairHistory(const std::filesystem::path& folder,
                            std::chrono::milliseconds wait = kLockWait);

}  // namespace tevora
