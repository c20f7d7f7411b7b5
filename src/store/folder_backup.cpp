/*
 * Packs a working folder's data files into one run of bytes and puts such a run back. backupFolder
 * reads the files under the shared lock and hands them to backupBytes, which writes them in
 * kBackupFileNames order; readBackup takes them apart in that same order, so writer and reader
 * must change together. restoreFolder runs readBackup to its end before it takes the exclusive
 * lock, then replaces or removes the files through one folder commit. A file that is absent stays
 * distinct from an empty one all the way.
 */
#include "store/folder_backup.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "store/data_files.h"
#include "store/draw_record.h"
#include "store/file_replacement.h"
#include "store/folder_commit.h"
#include "store/history_lock.h"
#include "store/numbers.h"
#include "store/prediction_record.h"

namespace tevora {

namespace {

constexpr std::string_view kFormatLine = "TEVORA-BACKUP 1";
constexpr std::string_view kEndLine = "END";

// readBackup checks records by index, slot 0 as the history and slot 1 as the predictions, so a
// reordering of the names has to fail here.
static_assert(kBackupFileNames[0] == kHistoryFileName);
static_assert(kBackupFileNames[1] == kPredictionFileName);

// CRC-32 (the polynomial of zip and PNG): enough to tell a damaged copy from a whole one.
uint32_t crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            // The bracket is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch. The text "123456789" gives 0xCBF43926, and
            // no bytes give 0.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void appendText(std::vector<uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// The line that starts at at, without its "\n"; at moves past it. Nothing when no "\n" follows
// within a short line's length.
std::optional<std::string_view> takeLine(std::span<const uint8_t> bytes, std::size_t& at) {
    constexpr std::size_t kLongestLine = 80;
    // The limit keeps a file that is no backup from being searched to its end for a line break. On
    // failure at stays where it was.
    for (std::size_t i = at; i < bytes.size() && i - at <= kLongestLine; ++i) {
        if (bytes[i] == '\n') {
            const std::string_view line(reinterpret_cast<const char*>(bytes.data()) + at, i - at);
            at = i + 1;
            return line;
        }
    }
    return std::nullopt;
}

// A decimal without sign or leading junk that fits; nothing otherwise.
std::optional<uint64_t> decimalField(std::string_view text) {
    // Ten digits hold the largest CRC-32, 4294967295, and cannot overflow 64 bits.
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

Notice damaged(std::string_view name) {
    return caution("バックアップが途中で切れているか、壊れています（" + std::string(name) +
                   "）。復元しませんでした。");
}

// Nothing with failed false means the file is absent. The caller must look at failed first, since
// a file that would not open also comes back as empty bytes.
std::optional<std::vector<uint8_t>> readWhole(const std::filesystem::path& path, bool& failed) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        failed = static_cast<bool>(ec);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    failed = in.bad() || !in.is_open();
    return bytes;
}

}  // namespace

std::vector<uint8_t> backupBytes(const BackupFiles& files) {
    std::vector<uint8_t> out;
    appendText(out, kFormatLine);
    appendText(out, "\n");
    for (std::size_t i = 0; i < kBackupFileNames.size(); ++i) {
        std::string line(kBackupFileNames[i]);
        if (!files[i]) {
            appendText(out, line + " -\n");
            continue;
        }
        const std::vector<uint8_t>& bytes = *files[i];
        // A file holding "123456789" gets the line "name 9 3421780262"; an empty file gets "name 0
        // 0", unlike the "-" of an absent one.
        line += " " + decimalText(static_cast<long long>(bytes.size())) + " " +
                decimalText(static_cast<long long>(crc32(bytes))) + "\n";
        appendText(out, line);
        out.insert(out.end(), bytes.begin(), bytes.end());
        // Added even when the file ends in a line break of its own: readBackup expects this byte
        // right after the counted ones.
        appendText(out, "\n");
    }
    appendText(out, kEndLine);
    appendText(out, "\n");
    return out;
}

BackupRead readBackup(std::span<const uint8_t> bytes) {
    BackupRead read;
    std::size_t at = 0;
    if (takeLine(bytes, at) != kFormatLine) {
        read.refusal = caution("選んだファイルは Tevora のバックアップではありません。");
        return read;
    }
    for (std::size_t i = 0; i < kBackupFileNames.size(); ++i) {
        const std::string_view name = kBackupFileNames[i];
        const std::optional<std::string_view> line = takeLine(bytes, at);
        // The size test comes before the index, so a line that is the bare name is never read past
        // its end.
        if (!line || line->substr(0, name.size()) != name || line->size() <= name.size() ||
            (*line)[name.size()] != ' ') {
            read.refusal = damaged(name);
            return read;
        }
        const std::string_view rest = line->substr(name.size() + 1);
        if (rest == "-") {
            continue;
        }
        const std::size_t space = rest.find(' ');
        const std::optional<uint64_t> size = decimalField(rest.substr(0, space));
        const std::optional<uint64_t> crc =
            space == std::string_view::npos ? std::nullopt : decimalField(rest.substr(space + 1));
        // at never passes the end, and the size is compared before it is subtracted, so neither
        // difference wraps. With 100 bytes left, a size of 99 can pass and 100 cannot, for want of
        // the closing line break.
        if (!size || !crc || *size > bytes.size() - at || bytes.size() - at - *size < 1 ||
            bytes[at + *size] != '\n') {
            read.refusal = damaged(name);
            return read;
        }
        const std::span<const uint8_t> file = bytes.subspan(at, *size);
        if (crc32(file) != *crc) {
            read.refusal = damaged(name);
            return read;
        }
        read.files[i] = std::vector<uint8_t>(file.begin(), file.end());
        at += *size + 1;
    }
    // Bytes after the end line are refused too.
    if (takeLine(bytes, at) != kEndLine || at != bytes.size()) {
        read.refusal = damaged("END");
        return read;
    }
    // Whole records only: anything else in their place is no file of this program's.
    const auto& history = read.files[0];
    const auto& predictions = read.files[1];
    // The history must be there and hold at least one record; the predictions may be absent or
    // empty.
    if (!history || history->empty() || history->size() % kDrawRecordSize != 0) {
        read.refusal = caution(
            "バックアップの TEVORA.dat は当選数字の履歴ではありません。"
            "復元しませんでした。");
    } else if (predictions && predictions->size() % kPredictionRecordSize != 0) {
        read.refusal = caution(
            "バックアップの TEVEXP.dat は予想の記録ではありません。"
            "復元しませんでした。");
    }
    if (read.refusal) {
        read.files = {};
    }
    return read;
}

BackupOutcome backupFolder(const std::filesystem::path& folder) {
    BackupOutcome outcome;
    // Held until the return, so the files are read as one state with no writer between them.
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared);
    if (!lock.held()) {
        outcome.failure = lock.failure() ? *lock.failure() : lockBusyNotice();
        return outcome;
    }
    BackupFiles files;
    for (std::size_t i = 0; i < kBackupFileNames.size(); ++i) {
        bool failed = false;
        const std::filesystem::path path = folder / kBackupFileNames[i];
        files[i] = readWhole(path, failed);
        if (failed) {
            outcome.failure = fileReadFailure(path);
            return outcome;
        }
    }
    outcome.bytes = backupBytes(files);
    return outcome;
}

std::optional<Notice> restoreFolder(const std::filesystem::path& folder,
                                    std::span<const uint8_t> bytes) {
    BackupRead read = readBackup(bytes);
    if (read.refusal) {
        return read.refusal;
    }
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Exclusive);
    if (!lock.held()) {
        return lock.failure() ? *lock.failure() : lockBusyNotice();
    }
    // Every file of the folder becomes the backup's together, those it lacks removed.
    FolderWrite unit(lock);
    // The history goes last because a commit renames files in the order they were added.
    // readBackup has made sure it is present, so it is never the one removed.
    for (std::size_t i : {1u, 2u, 3u, 4u, 0u}) {
        const std::filesystem::path path = folder / kBackupFileNames[i];
        if (read.files[i]) {
            const std::vector<uint8_t>& file = *read.files[i];
            if (!replaceDataFile(
                    lock, path,
                    std::string_view(reinterpret_cast<const char*>(file.data()), file.size()))) {
                return fileWriteFailure(path);
            }
        } else {
            lock.collecting()->remove(std::string(kBackupFileNames[i]));
        }
    }
    if (!unit.commit()) {
        return fileWriteFailure(folder / kBackupFileNames[0]);
    }
    return std::nullopt;
}

}  // namespace tevora
