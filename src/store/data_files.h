#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "store/draw_record.h"
#include "store/history_lock.h"
#include "store/notice.h"
#include "store/prediction_record.h"
#include "store/record_file.h"

namespace tevora {

inline constexpr std::string_view kHistoryFileName = "TEVORA.dat";
inline constexpr std::string_view kPredictionFileName = "TEVEXP.dat";

// The two data files of a working folder. What holds for them:
// - They are written only under the folder's HistoryLock held exclusive: a writer without the
//   lock does not compile, and one whose lock is not held gets a file that is not open. Readers
//   hold it shared, so that what they read of both files belongs to one moment.
// - Every write leaves each file either wholly as it was or wholly as intended, whatever instant
//   the process dies or the power goes: a writer changes a copy in memory and its sync writes the
//   complete new file beside the old one, syncs it, renames it over the old one and syncs the
//   folder. An operation that changes several files of the folder collects them into one
//   commit (FolderWrite), so that the folder is wholly as it was or wholly as intended.
// - Reading creates nothing: a missing file reads as empty. A file that is a link is followed
//   only to a regular file, which is then replaced in its own folder so that the link stays;
//   anything else in a data file's place (a link to nowhere, a device, a folder, a pipe) leaves
//   the file not open, and fileOpenFailure names it and says why.

// Whether writer is the writer's lock, held.
inline bool stillHeld(const HistoryLock& writer) {
    return writer.held() && writer.mode() == LockMode::Exclusive;
}

// The history file of a working folder, open for one operation.
class HistoryFile {
  public:
    // For reading, under the lock held shared or exclusive by the caller.
    HistoryFile(const std::filesystem::path& folder, OpenMode mode);
    // For writing, under writer held exclusive for as long as the file is open.
    HistoryFile(const std::filesystem::path& folder, const HistoryLock& writer);
    HistoryFile(const std::filesystem::path& folder, const HistoryLock&& writer) = delete;

    bool isOpen() const { return file_.isOpen() && (writer_ == nullptr || stillHeld(*writer_)); }
    // recordCount: whole 73-byte records.
    int recordCount() const;
    // Record n; below 1 or beyond the end it is the all-zero record. False on a read error.
    bool read(long long n, DrawRecord& out);
    // False when n is outside 1..10000, the file is not open for writing or the write fails.
    // Nothing reaches the file before sync.
    bool write(long long n, const DrawRecord& record);
    // Records n, n + 1, ... False when a number is outside 1..10000 or the write fails. With
    // undo, what the write replaced is kept for putBack.
    bool write(long long n, std::span<const DrawRecord> records, WriteUndo* undo = nullptr);
    bool putBack(const WriteUndo& undo) { return file_.putBack(undo); }
    // What was written replaces the file, whole and durable; false is a write failure, and then
    // the file is as it was.
    bool sync() {
        return writer_ != nullptr && stillHeld(*writer_) && file_.sync(writer_->collecting());
    }

    const std::filesystem::path& path() const { return file_.path(); }

  private:
    RecordFile file_;
    const HistoryLock* writer_ = nullptr;
};

// The prediction file of a working folder, open for one operation, under the same rules.
class PredictionFile {
  public:
    PredictionFile(const std::filesystem::path& folder, OpenMode mode);
    PredictionFile(const std::filesystem::path& folder, const HistoryLock& writer);
    PredictionFile(const std::filesystem::path& folder, const HistoryLock&& writer) = delete;

    bool isOpen() const { return file_.isOpen() && (writer_ == nullptr || stillHeld(*writer_)); }
    // predictionCount: whole 59-byte records.
    int recordCount() const;
    bool read(long long n, PredictionRecord& out);
    bool write(long long n, const PredictionRecord& record, WriteUndo* undo = nullptr);
    // Records n, n + 1, ..., as HistoryFile writes them.
    bool write(long long n, std::span<const PredictionRecord> records, WriteUndo* undo = nullptr);
    bool putBack(const WriteUndo& undo) { return file_.putBack(undo); }
    // Makes the records written durable, as HistoryFile does. False when it fails.
    bool sync() {
        return writer_ != nullptr && stillHeld(*writer_) && file_.sync(writer_->collecting());
    }

    const std::filesystem::path& path() const { return file_.path(); }

  private:
    RecordFile file_;
    const HistoryLock* writer_ = nullptr;
};

// The "注意" messages for a data file that cannot be used. The open failure says why where it
// can: a link to nowhere, something that is no regular file, a file that may not be written
// (forWriting) or read.
Notice fileOpenFailure(const std::filesystem::path& path, bool forWriting = false);
Notice fileReadFailure(const std::filesystem::path& path);
Notice fileWriteFailure(const std::filesystem::path& path);

// No file beside the history is larger than this; a repair copies none larger.
inline constexpr std::uintmax_t kLargestSideFile = 16 * 1024 * 1024;

// The "注意" for a write refused because the file beside the history at path holds what this
// program cannot read (fault: "N行目: 理由", or a reason for the whole file): writing it anew
// would lose that. It names the way out, check --repair.
Notice sideFileUnreadable(const std::filesystem::path& path, std::string_view fault);

// Keeps a copy of the file at path beside it as "<name>.bad-<today>" (YYYYMMDD; "<name>.bad" for
// 0), under a name not yet taken, before a repair drops what it cannot read. The copy's name, or
// empty when it could not be made.
std::string keepBadCopy(const std::filesystem::path& path, int today);

// A history of more records than DrawHistory has slots: nothing may be predicted or registered
// from it.
inline bool historyTooLong(long long recordCount) {
    return recordCount > kMaxDrawNo;
}
Notice historyTooLongNotice(const std::filesystem::path& path);

}  // namespace tevora
