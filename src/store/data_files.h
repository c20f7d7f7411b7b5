#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "store/draw_record.h"
#include "store/notice.h"
#include "store/prediction_record.h"
#include "store/record_file.h"

namespace tevora {

inline constexpr std::string_view kHistoryFileName = "TEVORA.dat";
inline constexpr std::string_view kPredictionFileName = "TEVEXP.dat";

// The history file of a working folder, open for one operation.
class HistoryFile {
  public:
    HistoryFile(const std::filesystem::path& folder, OpenMode mode);

    bool isOpen() const { return file_.isOpen(); }
    // recordCount: whole 73-byte records.
    int recordCount() const;
    // Record n; below 1 or beyond the end it is the all-zero record. False on a read error.
    bool read(long long n, DrawRecord& out);
    // False when n is outside 1..10000 or the write fails.
    bool write(long long n, const DrawRecord& record);
    // Records n, n + 1, ... in one positioned write, so that none of them is stored without the
    // others. False when a number is outside 1..10000 or the write fails. With undo, what the
    // write replaced is kept for putBack.
    bool write(long long n, std::span<const DrawRecord> records, WriteUndo* undo = nullptr);
    bool putBack(const WriteUndo& undo) { return file_.putBack(undo); }
    // What was written reaches the disk; false is a write failure.
    bool sync() { return file_.sync(); }

    const std::filesystem::path& path() const { return file_.path(); }

  private:
    RecordFile file_;
};

// The prediction file of a working folder, open for one operation.
class PredictionFile {
  public:
    PredictionFile(const std::filesystem::path& folder, OpenMode mode);

    bool isOpen() const { return file_.isOpen(); }
    // predictionCount: whole 59-byte records.
    int recordCount() const;
    bool read(long long n, PredictionRecord& out);
    bool write(long long n, const PredictionRecord& record, WriteUndo* undo = nullptr);
    // Records n, n + 1, ... in one positioned write, as HistoryFile does.
    bool write(long long n, std::span<const PredictionRecord> records, WriteUndo* undo = nullptr);
    bool putBack(const WriteUndo& undo) { return file_.putBack(undo); }
    // Makes the records written durable. False when it fails.
    bool sync() { return file_.sync(); }

    const std::filesystem::path& path() const { return file_.path(); }

  private:
    RecordFile file_;
};

// The "注意" messages for a data file that cannot be used.
Notice fileOpenFailure(const std::filesystem::path& path);
Notice fileReadFailure(const std::filesystem::path& path);
Notice fileWriteFailure(const std::filesystem::path& path);

// A history of more records than DrawHistory has slots: nothing may be predicted or registered
// from it.
inline bool historyTooLong(long long recordCount) {
    return recordCount > kMaxDrawNo;
}
Notice historyTooLongNotice(const std::filesystem::path& path);

}  // namespace tevora
