#include "store/data_files.h"

#include <climits>

namespace tevora {

namespace {

int clampCount(long long count) {
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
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
    return isDrawNoInRange(n) && file_.write(n, encodeDrawRecord(record));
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

bool PredictionFile::write(long long n, const PredictionRecord& record) {
    return isDrawNoInRange(n) && file_.write(n, encodePredictionRecord(record));
}

Notice fileOpenFailure(const std::filesystem::path& path) {
    return caution("ファイル「" + path.string() +
                   "」を開くことができません。フォルダーと権限を確認して下さい。");
}

Notice fileReadFailure(const std::filesystem::path& path) {
    return caution("ファイル「" + path.string() + "」を読み込むことができません。");
}

Notice fileWriteFailure(const std::filesystem::path& path) {
    return caution("ファイル「" + path.string() +
                   "」に書き込むことができません。ディスクの空き容量と権限を確認して下さい。");
}

}  // namespace tevora
