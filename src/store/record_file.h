#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tevora {

enum class OpenMode { Read, ReadWrite };

// A file of fixed-length records numbered from 1, open for one operation. Opening creates a
// missing file. Every method reports failure instead of throwing.
class RecordFile {
  public:
    RecordFile(const std::filesystem::path& path, std::size_t recordSize, OpenMode mode);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

    // Whole records; a partial tail is not counted.
    long long recordCount() const { return byteSize_ / static_cast<long long>(recordSize_); }

    // Record n into out (recordSize bytes). Beyond the whole records it reads zeros.
    bool read(long long n, std::span<uint8_t> out);

    // Writes consecutive whole records from record n on (bytes holds one or more records), in one
    // positioned write together with the zero records that fill a gap from the last whole record
    // to n, which also overwrites a partial tail. When the write fails the bytes it covered and the
    // file length are put back as they were, as far as the file still takes writes.
    bool write(long long n, std::span<const uint8_t> bytes);

    // Makes what was written durable (the data, not every timestamp). False when it fails.
    bool sync();

  private:
    bool fill(long long offset);

    std::filesystem::path path_;
    std::size_t recordSize_;
    int fd_ = -1;
    long long byteSize_ = 0;
    // Records read in order come from one larger read.
    std::vector<uint8_t> buffer_;
    long long bufferStart_ = 0;
};

// The file called name in folder. When no file of exactly that name exists but one whose name
// differs only in letter case does, that one: the data files were named on a system that ignores
// case, and both spellings are in use.
std::filesystem::path resolveDataFile(const std::filesystem::path& folder, std::string_view name);

}  // namespace tevora
