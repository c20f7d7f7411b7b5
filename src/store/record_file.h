#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tevora {

class FolderCommit;

// Reading is the only mode a data file opens in by itself; writing takes the writer's lock (see
// HistoryFile and PredictionFile).
enum class OpenMode { Read };

// What one write replaced, kept so that a later step of the same operation that fails can put
// the file back as it was.
struct WriteUndo {
    long long start = -1;  // -1: nothing was written
    std::vector<uint8_t> before;
    long long byteSize = 0;
    int commits = 0;  // how often the file had been replaced when the write was made
};

// A file of fixed-length records numbered from 1, open for one operation. A missing file reads as
// an empty one and opening never creates it. A link is followed only to a regular file; anything
// else in the file's place (a folder, a device, a pipe, a link to nowhere) leaves it not open.
// Every method reports failure instead of throwing.
//
// Opened for writing, the whole file is held in memory: writes change that copy only, and sync
// replaces the file whole (a new file written beside it, synced, renamed over it), so the file is
// at every instant either as it was or as written.
class RecordFile {
  public:
    enum class Access { Read, Write };

    RecordFile(const std::filesystem::path& path, std::size_t recordSize, Access access);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    bool isOpen() const { return open_; }
    const std::filesystem::path& path() const { return path_; }

    // Whole records; a partial tail is not counted.
    long long recordCount() const { return byteSize_ / static_cast<long long>(recordSize_); }

    // Record n into out (recordSize bytes). Beyond the whole records it reads zeros.
    bool read(long long n, std::span<uint8_t> out);

    // Writes consecutive whole records from record n on (bytes holds one or more records), with
    // the zero records that fill a gap from the last whole record to n, which also overwrites a
    // partial tail. With undo, what the write replaced is kept there for putBack. False for a file
    // not open for writing.
    bool write(long long n, std::span<const uint8_t> bytes, WriteUndo* undo = nullptr);

    // Puts back what a write replaced and cuts the file to its length before it; a write already
    // made durable is undone on disk by replacing the file again. False when that fails.
    bool putBack(const WriteUndo& undo);

    // Makes what was written durable: the file is replaced whole by its new contents. Nothing
    // written is a success without touching the file.
    bool sync(FolderCommit* commit = nullptr);

  private:
    bool fill(long long offset);

    std::filesystem::path path_;
    std::size_t recordSize_;
    Access access_;
    bool open_ = false;
    int fd_ = -1;  // the file as opened, for reading; -1 when missing
    long long byteSize_ = 0;
    // Read: records read in order come from one larger read. Write: the whole file.
    std::vector<uint8_t> buffer_;
    long long bufferStart_ = 0;
    bool holdsAll_ = false;  // a writer's copy of the whole file
    bool changed_ = false;   // written since the last replacement
    int commits_ = 0;
};

// The file called name in folder. When no file of exactly that name exists but one whose name
// differs only in letter case does, that one: the data files were named on a system that ignores
// case, and both spellings are in use.
std::filesystem::path resolveDataFile(const std::filesystem::path& folder, std::string_view name);

// What stands at path: nothing, a file to open (a regular file, through links, or something whose
// open will say what is wrong), or something a data file cannot be.
enum class DataFileKind { Missing, File, DanglingLink, NotRegular };
DataFileKind dataFileKind(const std::filesystem::path& path);

}  // namespace tevora
