#include "store/data_files.h"

#include <climits>
#include <string>
#include <vector>

namespace tevora {

namespace {

int clampCount(long long count) {
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

// Records n, n + 1, ... encoded into one block and written at once.
template <class Record, class Encode>
bool writeRecords(RecordFile& file, long long n, std::span<const Record> records, Encode encode,
                  WriteUndo* undo) {
    const auto count = static_cast<long long>(records.size());
    if (count == 0 || !isDrawNoInRange(n) || !isDrawNoInRange(n + count - 1)) {
        return false;
    }
    std::vector<uint8_t> bytes;
    for (const Record& record : records) {
        const auto one = encode(record);
        if (bytes.empty()) {
            bytes.reserve(records.size() * one.size());
        }
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return file.write(n, bytes, undo);
}

}  // namespace

HistoryFile::HistoryFile(const std::filesystem::path& folder, OpenMode mode)
    : file_(resolveDataFile(folder, kHistoryFileName), kDrawRecordSize, mode) {}

int HistoryFile::recordCount() const {
    return clampCount(file_.recordCount());
}

bool HistoryFile::read(long long n, DrawRecord& out) {
    DrawRecordBytes bytes{};
    const bool ok = file_.read(n, bytes);
    out = decodeDrawRecord(bytes);
    return ok;
}

bool HistoryFile::write(long long n, const DrawRecord& record) {
    return write(n, std::span<const DrawRecord>(&record, 1));
}

bool HistoryFile::write(long long n, std::span<const DrawRecord> records, WriteUndo* undo) {
    return writeRecords(file_, n, records, encodeDrawRecord, undo);
}

PredictionFile::PredictionFile(const std::filesystem::path& folder, OpenMode mode)
    : file_(resolveDataFile(folder, kPredictionFileName), kPredictionRecordSize, mode) {}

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

Notice fileOpenFailure(const std::filesystem::path& path) {
    return fileCaution("ファイル「" + path.string() +
                       "」を開くことができません。フォルダーと権限を確認して下さい。");
}

Notice fileReadFailure(const std::filesystem::path& path) {
    return fileCaution("ファイル「" + path.string() + "」を読み込むことができません。");
}

Notice fileWriteFailure(const std::filesystem::path& path) {
    return fileCaution("ファイル「" + path.string() +
                       "」に書き込むことができません。ディスクの空き容量と権限を確認して下さい。");
}

Notice historyTooLongNotice(const std::filesystem::path& path) {
    return fileCaution("ファイル「" + path.string() + "」には" + std::to_string(kMaxDrawNo) +
                       "回を超える記録があります。扱えるのは" + std::to_string(kMaxDrawNo) +
                       "回までなので、予想も登録もできません。");
}

}  // namespace tevora
