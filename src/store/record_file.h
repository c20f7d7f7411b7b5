#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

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

    bool isOpen() const { return file_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

    // Whole records; a partial tail is not counted.
    long long recordCount() const { return byteSize_ / static_cast<long long>(recordSize_); }

    // Record n into out (recordSize bytes). Beyond the whole records it reads zeros.
    bool read(long long n, std::span<uint8_t> out);

    // Writes record n. Records between the last whole record and n come into being as zeros,
    // which also overwrites a partial tail. Flushed before it returns.
    bool write(long long n, std::span<const uint8_t> bytes);

  private:
    std::filesystem::path path_;
    std::size_t recordSize_;
    std::FILE* file_ = nullptr;
    long long byteSize_ = 0;
    long long position_ = -1;  // byte offset after the last read, -1 when unknown
};

// The file called name in folder. When no file of exactly that name exists but one whose name
// differs only in letter case does, that one: the data files were named on a system that ignores
// case, and both spellings are in use.
std::filesystem::path resolveDataFile(const std::filesystem::path& folder, std::string_view name);

}  // namespace tevora
