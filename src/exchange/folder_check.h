#pragma once

#include <filesystem>
#include <optional>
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
FolderCheck checkFolder(const std::filesystem::path& folder);

// 修復: the history mended from its digits, then what cannot be read or be true in the files beside
// it dropped (the lines of the facts and the log that do not read, facts that do not fit the
// history, marks that no longer hold), each file first kept as "<name>.bad-<today>".
struct FolderRepair {
    std::optional<Notice> failure;  // nothing more was done from where it arose
    std::vector<std::string> lines;
    int leftAlone = 0;  // damaged drawings the repair cannot mend
};
FolderRepair repairFolder(const std::filesystem::path& folder, int today = 0);

}  // namespace tevora
