/*
 * Gives access to the history and prediction files as fixed-size records addressed by drawing
 * number, and words the notices shown when a data file cannot be used. A read fetches one record's
 * bytes and decodes them; a write encodes all its records into one block first and hands that to
 * RecordFile together with the optional undo. Write access is asked for only by the constructors
 * that take a HistoryLock, and only while that lock is held. The failure notices examine the path
 * afresh to name a cause and fall back to a general text. keepBadCopy preserves a file's bytes
 * under another name ahead of a repair.
 */
#include "store/data_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "store/file_replacement.h"

namespace tevora {

namespace {

// A plain cast of a count above INT_MAX could turn negative; 2147483648 becomes 2147483647 here.
int clampCount(long long count) {
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

// Records n, n + 1, ... encoded into one block and written at once.
template <class Record, class Encode>
bool writeRecords(RecordFile& file, long long n, std::span<const Record> records, Encode encode,
                  WriteUndo* undo) {
    const auto count = static_cast<long long>(records.size());
    // Checking both ends covers the whole run, since the numbers are consecutive. An empty run
    // counts as a failure, and a run with one end out of range is refused whole, before anything
    // is encoded or written.
    if (count == 0 || !isDrawNoInRange(n) || !isDrawNoInRange(n + count - 1)) {
        return false;
    }
    std::vector<uint8_t> bytes;
    for (const Record& record : records) {
        const auto one = encode(record);
        if (bytes.empty()) {
            // The encoded size is known only once the first record is done; reserving then lets
            // the remaining records be appended without reallocation.
            bytes.reserve(records.size() * one.size());
        }
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return file.write(n, bytes, undo);
}

// A writer's file opens only under the lock; without it the file is not open.
RecordFile::Access accessFor(const HistoryLock& writer) {
    // The lock is looked at once, while the file is being opened; losing it later does not change
    // the access chosen here.
    return stillHeld(writer) ? RecordFile::Access::Write : RecordFile::Access::Read;
}

}  // namespace

// The unnamed OpenMode only selects this constructor; the access is Read whatever its value.
HistoryFile::HistoryFile(const std::filesystem::path& folder, OpenMode)
    : file_(resolveDataFile(folder, kHistoryFileName), kDrawRecordSize, RecordFile::Access::Read) {}

// Only the lock's address is kept, so the lock must outlive this object.
HistoryFile::HistoryFile(const std::filesystem::path& folder, const HistoryLock& writer)
    : file_(resolveDataFile(folder, kHistoryFileName), kDrawRecordSize, accessFor(writer)),
      writer_(&writer) {}

int HistoryFile::recordCount() const {
    return clampCount(file_.recordCount());
}

// out is overwritten even when the read fails, so a caller must check the result before using it
// and cannot count on the old contents surviving.
bool HistoryFile::read(long long n, DrawRecord& out) {
    DrawRecordBytes bytes{};
    const bool ok = file_.read(n, bytes);
    out = decodeDrawRecord(bytes);
    return ok;
}

// Goes through the block write as a run of one, so the same range check applies; the caller gets
// no undo.
bool HistoryFile::write(long long n, const DrawRecord& record) {
    return write(n, std::span<const DrawRecord>(&record, 1));
}

bool HistoryFile::write(long long n, std::span<const DrawRecord> records, WriteUndo* undo) {
    return writeRecords(file_, n, records, encodeDrawRecord, undo);
}

PredictionFile::PredictionFile(const std::filesystem::path& folder, OpenMode)
    : file_(resolveDataFile(folder, kPredictionFileName), kPredictionRecordSize,
            RecordFile::Access::Read) {}

PredictionFile::PredictionFile(const std::filesystem::path& folder, const HistoryLock& writer)
    : file_(resolveDataFile(folder, kPredictionFileName), kPredictionRecordSize, accessFor(writer)),
      writer_(&writer) {}

int PredictionFile::recordCount() const {
    return clampCount(file_.recordCount());
}

bool PredictionFile::read(long long n, PredictionRecord& out) {
    PredictionRecordBytes bytes{};
    const bool ok = file_.read(n, bytes);
    out = decodePredictionRecord(bytes);
    return ok;
}

bool PredictionFile::write(long long n, const PredictionRecord& record, WriteUndo* undo) {
    return write(n, std::span<const PredictionRecord>(&record, 1), undo);
}

bool PredictionFile::write(long long n, std::span<const PredictionRecord> records,
                           WriteUndo* undo) {
    return writeRecords(file_, n, records, encodePredictionRecord, undo);
}

// Rules out the wrong kinds of path first, so that the permission test is made only on a regular
// file. forWriting changes both the rights tested and the wording.
Notice fileOpenFailure(const std::filesystem::path& path, bool forWriting) {
    const std::string name = "ファイル「" + path.string() + "」";
    switch (dataFileKind(path)) {
        case DataFileKind::DanglingLink:
            return fileCaution(name + "はリンクですが、その先にファイルがありません。リンク先を" +
                               "確かめるか、リンクを消して下さい。");
        case DataFileKind::NotRegular:
            return fileCaution(name + "は通常のファイルではない（フォルダーや装置など）ため、" +
                               "データファイルとして使えません。");
        case DataFileKind::File:
            // access tests the rights as they are now, not as they were when the open failed. Only
            // errors that mean a refusal lead to the permission text; another one, such as ENOENT
            // for a file that has just vanished, gets the general notice.
            if (::access(path.c_str(), forWriting ? R_OK | W_OK : R_OK) != 0 &&
                (errno == EACCES || errno == EROFS || errno == EPERM)) {
                return fileCaution(name + (forWriting ? "に書き込む" : "を読み込む") +
                                   "権限がありません。ファイルの権限を確認して下さい。");
            }
            break;
        case DataFileKind::Missing:
            break;
    }
    return fileCaution(name + "を開くことができません。フォルダーと権限を確認して下さい。");
}

Notice fileReadFailure(const std::filesystem::path& path) {
    return fileCaution("ファイル「" + path.string() + "」を読み込むことができません。");
}

Notice fileWriteFailure(const std::filesystem::path& path) {
    // The cause where it is the file's, not the disk's.
    const DataFileKind kind = dataFileKind(path);
    if (kind == DataFileKind::DanglingLink || kind == DataFileKind::NotRegular) {
        return fileOpenFailure(path, true);
    }
    // Tested ahead of the read-only case, so a link out of the folder is reported as such even if
    // its target is also read-only.
    if (linkLeavesFolder(path)) {
        return fileCaution("ファイル「" + path.string() +
                           "」はデータフォルダーの外のファイルへのリンクです。フォルダーの外の"
                           "ファイルには書き込みません。リンクを消して、ファイルをフォルダーに"
                           "移して下さい。");
    }
    if (isReadOnlyFile(path)) {
        return fileCaution("ファイル「" + path.string() +
                           "」は読み取り専用なので書き込みませんでした。書き込めるようにするには"
                           "ファイルの権限を確認して下さい。");
    }
    return fileCaution("ファイル「" + path.string() +
                       "」に書き込むことができません。ディスクの空き容量と権限を確認して下さい。");
}

// The file name pattern promised in this text has to stay in step with the names keepBadCopy
// builds.
Notice sideFileUnreadable(const std::filesystem::path& path, std::string_view fault) {
    return fileCaution("ファイル「" + path.string() + "」に読めないところがあります（" +
                       std::string(fault) +
                       "）。書き換えると中身が失われるので、書き込みませんでした。"
                       "「tevora-cli check --repair」で読めないところを取り除けます（元の内容は「" +
                       path.filename().string() + ".bad-日付」として残ります）。");
}

namespace {

// The file's bytes, for a copy where a second name cannot be made.
bool copyWhole(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(from, ec);
    // The size limit is applied before the buffer is allocated, so an oversized file is refused
    // without taking the memory.
    if (ec || size > kLargestSideFile) {
        return false;
    }
    std::ifstream in(from, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that has shrunk since its size was taken fails the read, and then nothing is written
    // to the target.
    return in && in.gcount() == static_cast<std::streamsize>(size) &&
           FileReplacement::replaceWhole(to, bytes);
}

}  // namespace

// Returns the copy's bare file name, without its folder, or an empty string when no copy was made.
// For a.txt with today = 7 it tries a.txt.bad-7, then a.txt.bad-7-2 and so on up to -99; with
// today at 0 or below the names start from a.txt.bad.
std::string keepBadCopy(const std::filesystem::path& path, int today) {
    const std::string base =
        path.filename().string() + ".bad" + (today > 0 ? "-" + std::to_string(today) : "");
    for (int n = 1; n < 100; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        const std::filesystem::path copy = path.parent_path() / name;
        // A second name for the same bytes: the repair's replacement then leaves them to it.
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, copy.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            // Syncing the folder is meant to get the new name to disk before the caller goes on to
            // replace the original.
            syncFolder(copy.parent_path());
            return name;
        }
        // linkat does not replace an existing name, so an earlier copy stays as it is and the next
        // number is tried. Other errors, such as a file system without hard links, lead to the
        // byte copy below.
        if (errno == EEXIST) {
            continue;
        }
        return copyWhole(path, copy) ? name : std::string();
    }
    return {};
}

// Both figures in the text come from kMaxDrawNo, so the wording follows the limit if it changes.
Notice historyTooLongNotice(const std::filesystem::path& path) {
    return fileCaution("ファイル「" + path.string() + "」には" + std::to_string(kMaxDrawNo) +
                       "回を超える記録があります。扱えるのは" + std::to_string(kMaxDrawNo) +
                       "回までなので、予想も登録もできません。");
}

}  // namespace tevora
