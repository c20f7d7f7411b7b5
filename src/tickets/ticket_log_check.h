#pragma once

#include <filesystem>

#include "exchange/folder_check.h"

namespace tevora {

// The ticket log's part of 点検: its bad lines, or why it cannot be read, or how many tickets it
// holds.
void checkTicketLog(const std::filesystem::path& folder, FolderCheck& check);

// 点検 of the whole data folder, the ticket log included: what check and the browser report.
FolderCheck checkFolderWithTicketLog(const std::filesystem::path& folder);

}  // namespace tevora
