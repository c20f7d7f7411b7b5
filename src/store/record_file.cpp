/*
 * Gives access to fixed-length records through POSIX calls, in one of two ways. A reader fetches a
 * window of up to 64 KiB and serves records from it; a writer loads the whole file when it is
 * constructed, changes that copy in write and has sync replace the file with it. Both share
 * buffer_, bufferStart_ and byteSize_, so read works the same way on either. putBack reverts a
 * write in the copy, and on disk too if a sync came in between. The free functions classify what
 * stands at a path, which the constructor needs before it opens anything, and find a file by name.
 */
#include "store/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <system_error>

#include "store/file_replacement.h"
#include "store/folder_commit.h"

namespace tevora {

namespace {

// Need not be a multiple of the record size: a record cut off at the window's end makes read fetch
// a new window starting at that record.
constexpr std::size_t kReadAhead = 64 * 1024;
// A writer holds the whole file; the data files hold at most 10000 records (730 KB).
constexpr long long kMaxHeld = 16LL * 1024 * 1024;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Reads up to out.size() bytes at offset; the count read, or -1.
long long readAt(int fd, std::span<uint8_t> out, long long offset) {
    // pread may deliver less than asked, so the loop goes on until out is full or the file ends. A
    // result below out.size() therefore means end of file.
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::pread(fd, out.data() + done, out.size() - done,
                                    static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}

bool blocking(int fd) {
    const int status = ::fcntl(fd, F_GETFL);
    return status != -1 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != -1;
}

}  // namespace

RecordFile::RecordFile(const std::filesystem::path& path, std::size_t recordSize, Access access)
    : path_(path), recordSize_(recordSize), access_(access) {
    const DataFileKind kind = dataFileKind(path_);
    if (kind == DataFileKind::Missing) {
        open_ = true;  // an empty file; it comes into being with its first sync
        // The empty buffer is the whole of a missing file, so write accepts records for it.
        holdsAll_ = access_ == Access::Write;
        return;
    }
    if (kind != DataFileKind::File) {
        return;
    }
    // A writer opens the file for writing too, so that one the user may not write is refused
    // although its replacement would be allowed by the folder. Without O_NONBLOCK a named pipe
    // put in its place after the look above would wait for a writer for ever.
    const int flags =
        (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    fd_ = ::open(path_.c_str(), flags);
    if (fd_ < 0) {
        // The file may have gone since the look above. ENOENT alone would also fit a link to
        // nowhere, hence the second look.
        open_ = errno == ENOENT && dataFileKind(path_) == DataFileKind::Missing;
        holdsAll_ = open_ && access_ == Access::Write;
        return;
    }
    struct stat info {};
    // Checks the descriptor, not the path, so the verdict holds for what was really opened even if
    // the path was swapped meanwhile.
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 || !blocking(fd_)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    byteSize_ = static_cast<long long>(info.st_size);
    if (access_ == Access::Write && byteSize_ <= kMaxHeld) {
        buffer_.resize(static_cast<std::size_t>(byteSize_));
        // A short copy must not pass as the whole file: the next sync would cut the file down to
        // it.
        if (readAt(fd_, buffer_, 0) != byteSize_) {
            ::close(fd_);
            fd_ = -1;
            buffer_.clear();
            return;
        }
        holdsAll_ = true;
    }
    open_ = true;
}

RecordFile::~RecordFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RecordFile::fill(long long offset) {
    buffer_.resize(static_cast<std::size_t>(
        std::min<long long>(static_cast<long long>(kReadAhead), byteSize_ - offset)));
    const long long got = readAt(fd_, buffer_, offset);
    if (got < 0) {
        buffer_.clear();
        return false;
    }
    // Shrinks to what really arrived, so that read notices when the file has become shorter than
    // byteSize_.
    buffer_.resize(static_cast<std::size_t>(got));
    bufferStart_ = offset;
    return true;
}

bool RecordFile::read(long long n, std::span<uint8_t> out) {
    std::fill(out.begin(), out.end(), uint8_t{0});
    if (!open_ || out.size() != recordSize_) {
        return false;
    }
    if (n < 1 || n > recordCount()) {
        return true;
    }
    const auto size = static_cast<long long>(recordSize_);
    const long long offset = (n - 1) * size;
    const auto held = static_cast<long long>(buffer_.size());
    // A record that lies only partly in the window counts as outside it. A writer that holds
    // everything has bufferStart_ 0 and never refills.
    if (!holdsAll_ && (offset < bufferStart_ || offset + size > bufferStart_ + held)) {
        if (!fill(offset)) {
            return false;
        }
    }
    if (offset + size > bufferStart_ + static_cast<long long>(buffer_.size())) {
        return false;  // the file became shorter since it was opened
    }
    const auto from = buffer_.begin() + (offset - bufferStart_);
    std::copy(from, from + size, out.begin());
    return true;
}

bool RecordFile::write(long long n, std::span<const uint8_t> bytes, WriteUndo* undo) {
    if (!open_ || access_ != Access::Write || n < 1 || bytes.empty() ||
        bytes.size() % recordSize_ != 0 || !holdsAll_) {
        return false;
    }
    const auto size = static_cast<long long>(recordSize_);
    const long long wholeEnd = recordCount() * size;
    const long long offset = (n - 1) * size;
    // With 10-byte records and a 25-byte file, wholeEnd is 20. Writing record 5 gives offset 40,
    // start 20 and end 50: bytes 20 to 39 become zeros, which wipes the 5-byte tail, and the
    // record fills 40 to 49. The undo keeps the old bytes 20 to 24 and the length 25.
    const long long start = std::min(offset, wholeEnd);
    const long long end = offset + static_cast<long long>(bytes.size());
    if (end > kMaxHeld) {
        return false;
    }
    WriteUndo saved{
        start,
        std::vector<uint8_t>(buffer_.begin() + start,
                             buffer_.begin() + std::max(start, std::min(end, byteSize_))),
        byteSize_, commits_};
    buffer_.resize(static_cast<std::size_t>(std::max(byteSize_, end)));
    std::fill(buffer_.begin() + start, buffer_.begin() + offset, uint8_t{0});
    std::copy(bytes.begin(), bytes.end(), buffer_.begin() + offset);
    byteSize_ = static_cast<long long>(buffer_.size());
    changed_ = true;
    if (undo != nullptr) {
        *undo = std::move(saved);
    }
    return true;
}

bool RecordFile::putBack(const WriteUndo& undo) {
    // An undo whose start is still -1 has nothing to revert and succeeds even on a file that is
    // not open. Several undos must be put back newest first, since each restores the bytes and
    // length from before its own write.
    if (!open_ || undo.start < 0 || !holdsAll_) {
        return undo.start < 0;
    }
    const auto start = static_cast<std::size_t>(undo.start);
    if (buffer_.size() < start + undo.before.size()) {
        buffer_.resize(start + undo.before.size());
    }
    std::copy(undo.before.begin(), undo.before.end(), buffer_.begin() + undo.start);
    buffer_.resize(static_cast<std::size_t>(undo.byteSize));
    byteSize_ = undo.byteSize;
    changed_ = true;
    // A write that only the copy saw is gone with it; one already on disk is replaced again.
    return commits_ == undo.commits || sync();
}

bool RecordFile::sync(FolderCommit* commit) {
    if (!open_ || access_ != Access::Write) {
        return false;
    }
    if (!changed_) {
        return true;
    }
    auto replacement = std::make_unique<FileReplacement>(path_, FileReplacement::Scope::DataFolder,
                                                         commit == nullptr);
    if (replacement->failure() != FileReplacement::Failure::None || !replacement->write(buffer_)) {
        return false;
    }
    if (commit != nullptr) {
        commit->add(std::move(replacement));
    } else if (!replacement->commit()) {
        return false;
    }
    // Reached only on success; after a failure changed_ stays set, so a later sync tries again
    // with the same copy. commits_ also counts a replacement handed to a FolderCommit.
    changed_ = false;
    ++commits_;
    return true;
}

DataFileKind dataFileKind(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // Absent from a folder that is there; anything else is for the open to report.
        const std::filesystem::path folder =
            path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
        return errno == ENOENT && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
                   ? DataFileKind::Missing
                   : DataFileKind::File;
    }
    // lstat saw only the link itself. This stat overwrites info with the target's data, so the
    // last line judges the target. Errors other than a missing target or a loop of links are left
    // for the open to report.
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ELOOP ? DataFileKind::DanglingLink : DataFileKind::File;
    }
    return S_ISREG(info.st_mode) ? DataFileKind::File : DataFileKind::NotRegular;
}

std::filesystem::path resolveDataFile(const std::filesystem::path& folder, std::string_view name) {
    std::filesystem::path exact = folder / std::string(name);
    std::error_code ec;
    // The name itself, even as a link to nowhere, which is then refused rather than passed over.
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) {
        return exact;
    }
    // An unreadable folder ends the loop through ec, and the exact path is returned. If several
    // names differ only in case, the first one the folder lists wins.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (sameIgnoringCase(it->path().filename().string(), name)) {
            return it->path();
        }
    }
    return exact;
}

}  // namespace tevora
