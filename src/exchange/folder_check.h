#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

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
// The check of a file that a feature keeps beside the history: its lines and faults join the
// report.
using SideFileCheck = void (*)(const std::filesystem::path& folder, FolderCheck& check);
// The side checks run after the history, before the dates and payouts and the marks.
FolderCheck checkFolder(const std::filesystem::path& folder,
                        std::span<const SideFileCheck> sideChecks);

// 修復: the history mended from its digits, then the marks that no longer hold dropped.
struct FolderRepair {
    std::optional<Notice> failure;  // nothing more was done from where it arose
    std::vector<std::string> lines;
    int leftAlone = 0;  // damaged drawings the repair cannot mend
};
FolderRepair repairFolder(const std::filesystem::path& folder);

}  // namespace tevora
