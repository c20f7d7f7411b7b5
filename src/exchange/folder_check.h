#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/history_lock.h"
#include "store/notice.h"

namespace tevora {

// 点検 of a whole data folder: the history's damaged and missing drawings and its summary, then
// the files kept beside it (the ticket log, the dates and payouts, the marks of when predictions
// were stored), which are never required but must hold when present. One report for the command
// line and the browser alike.
struct FolderCheck {
    std::optional<Notice> failure;  // the history cannot be read: nothing else was looked at
    std::vector<std::string> lines;
    // A file beside the history that cannot be read at all, in the order met.
    std::vector<Notice> sideFailures;
    // Files beside the history that are there but give nothing that can be used, each with its
    // first fault: what a copy of a folder must not bring in over the player's own.
    std::vector<std::pair<std::string, std::string>> unusableFiles;
    int damaged = 0;     // damaged drawings of the history
    int sideFaults = 0;  // faults found in the files beside it

    bool whole() const {
        return !failure && damaged == 0 && sideFaults == 0 && sideFailures.empty();
    }
};
// The check of a file that a feature keeps beside the history, under the check's shared lock:
// its lines and faults join the report.
using SideFileCheck = void (*)(const std::filesystem::path& folder, const HistoryLock& lock,
                               FolderCheck& check);
// The side checks run after the history, before the dates and payouts and the marks, every file
// read under one shared lock.
FolderCheck checkFolder(const std::filesystem::path& folder,
                        std::span<const SideFileCheck> sideChecks);

// 修復: the history mended from its digits, then what cannot be read or be true in the files beside
// it dropped (the lines of the facts and the log that do not read, facts that do not fit the
// history, marks that no longer hold), each file first kept as "<name>.bad-<today>".
struct FolderRepair {
    std::optional<Notice> failure;  // nothing more was done from where it arose
    std::vector<std::string> lines;
    int leftAlone = 0;  // damaged drawings the repair cannot mend
};
// The line of a repair that kept a copy of a file before changing it.
inline std::string repairCopyLine(const std::string& copy) {
    return "元の内容は「" + copy + "」として残しました";
}

// The repair of a file that a feature keeps beside the history, under the writer lock: drops
// what cannot be read, keeping a copy dated today first; why not, when it fails.
using SideFileRepair = std::optional<Notice> (*)(const std::filesystem::path& folder,
                                                 const HistoryLock& lock, int today,
                                                 FolderRepair& repair);
FolderRepair repairFolder(const std::filesystem::path& folder,
                          std::span<const SideFileRepair> sideRepairs = {}, int today = 0);

}  // namespace tevora
