#pragma once

#include <filesystem>
#include <optional>

#include "exchange/folder_check.h"

namespace tevora {

// The ticket log's part of 点検: its bad lines, or why it cannot be read, or how many tickets it
// holds.
void checkTicketLog(const std::filesystem::path& folder, const HistoryLock& lock,
                    FolderCheck& check);

// 点検 of the whole data folder, the ticket log included: what check and the browser report.
FolderCheck checkFolderWithTicketLog(const std::filesystem::path& folder);

// The ticket log's part of 修復: the tickets of the lines that read kept, the log as it was kept
// as a copy dated today.
std::optional<Notice> repairTicketLog(const std::filesystem::path& folder, const HistoryLock& lock,
                                      int today, FolderRepair& repair);

// 修復 of the whole data folder, the ticket log included (today: YYYYMMDD, or 0).
FolderRepair repairFolderWithTicketLog(const std::filesystem::path& folder, int today = 0);

}  // namespace tevora
