#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "store/notice.h"

namespace tevora {

// Every data file of a working folder, in the order a backup holds them.
inline constexpr std::array<std::string_view, 5> kBackupFileNames = {
    "TEVORA.dat", "TEVEXP.dat", "TEVFACT.csv", "TEVTICKET.txt", "TEVMARK.txt"};
// The name a backup is offered under.
inline constexpr std::string_view kBackupDefaultName = "Tevora-backup.tvb";

// The folder's files by kBackupFileNames: the bytes, or nothing for a file that is not there.
using BackupFiles = std::array<std::optional<std::vector<uint8_t>>, kBackupFileNames.size()>;

// One file that holds all of a folder's data: a first line naming the format, then for each
// data file a line "name size crc32" (size "-" for a file that was not there) and its bytes,
// then a last line "END". The same bytes on every platform, so the desktop, the command line and
// the browser each read what the others wrote.
std::vector<uint8_t> backupBytes(const BackupFiles& files);

struct BackupRead {
    std::optional<Notice> refusal;  // not a backup, cut short or damaged: nothing to restore
    BackupFiles files;
};

// The files of a backup, each checked against its size and checksum, and the history and the
// predictions against their record sizes.
BackupRead readBackup(std::span<const uint8_t> bytes);

struct BackupOutcome {
    std::optional<Notice> failure;
    std::vector<uint8_t> bytes;
};

// The backup of folder's data as they stand, read under the lock held shared.
BackupOutcome backupFolder(const std::filesystem::path& folder);

// Makes folder's data those of the backup, under the writer lock: each file replaced whole, and
// a file the backup does not hold removed. Nothing is touched when the backup is refused.
std::optional<Notice> restoreFolder(const std::filesystem::path& folder,
                                    std::span<const uint8_t> bytes);

}  // namespace tevora
