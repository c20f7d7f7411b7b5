#pragma once

#include <filesystem>

#include "store/data_files.h"
#include "store/history_lock.h"

namespace tevora::test {

namespace detail {
struct WriterLock {
    explicit WriterLock(const std::filesystem::path& folder)
        : lock(HistoryLock::take(folder, LockMode::Exclusive)) {}
    HistoryLock lock;
};
}  // namespace detail

// A data file open for writing under its own writer lock, for preparing a folder: what was
// written replaces the file when it goes, as if the program had synced it.
template <class File>
class DataFileWriter : private detail::WriterLock, public File {
  public:
    explicit DataFileWriter(const std::filesystem::path& folder)
        : detail::WriterLock(folder), File(folder, lock) {}
    ~DataFileWriter() { static_cast<void>(File::sync()); }
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;
};

using HistoryWriter = DataFileWriter<HistoryFile>;
using PredictionWriter = DataFileWriter<PredictionFile>;

}  // namespace tevora::test
