#include "store/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

namespace tevora {

namespace {

constexpr std::size_t kReadAhead = 64 * 1024;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Reads up to out.size() bytes at offset; the count read, or -1.
long long readAt(int fd, std::span<uint8_t> out, long long offset) {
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

// One positioned write of all the bytes; a write cut short by the system is continued, which
// then reports why it stopped.
bool writeAt(int fd, std::span<const uint8_t> bytes, long long offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool blocking(int fd) {
    const int status = ::fcntl(fd, F_GETFL);
    return status != -1 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != -1;
}

}  // namespace

RecordFile::RecordFile(const std::filesystem::path& path, std::size_t recordSize, OpenMode mode)
    : path_(path), recordSize_(recordSize) {
    // Opening creates the file, so a missing file behaves as an empty one. Without O_NONBLOCK a
    // named pipe in place of the file would wait for a writer for ever.
    const int flags =
        (mode == OpenMode::Read ? O_RDONLY : O_RDWR) | O_CREAT | O_CLOEXEC | O_NONBLOCK;
    fd_ = ::open(path_.c_str(), flags, 0666);
    if (fd_ < 0) {
        return;
    }
    // A regular file, or a device such as /dev/full; never a folder, a pipe or a socket.
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode)) ||
        info.st_size < 0 || !blocking(fd_)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    byteSize_ = static_cast<long long>(info.st_size);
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
    buffer_.resize(static_cast<std::size_t>(got));
    bufferStart_ = offset;
    return true;
}

bool RecordFile::read(long long n, std::span<uint8_t> out) {
    std::fill(out.begin(), out.end(), uint8_t{0});
    if (fd_ < 0 || out.size() != recordSize_) {
        return false;
    }
    if (n < 1 || n > recordCount()) {
        return true;
    }
    const auto size = static_cast<long long>(recordSize_);
    const long long offset = (n - 1) * size;
    const auto held = static_cast<long long>(buffer_.size());
    if (offset < bufferStart_ || offset + size > bufferStart_ + held) {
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

bool RecordFile::sync() {
    return fd_ >= 0 && ::fdatasync(fd_) == 0;
}

bool RecordFile::write(long long n, std::span<const uint8_t> bytes) {
    if (fd_ < 0 || n < 1 || bytes.empty() || bytes.size() % recordSize_ != 0) {
        return false;
    }
    buffer_.clear();
    const auto size = static_cast<long long>(recordSize_);
    const long long wholeEnd = recordCount() * size;
    const long long offset = (n - 1) * size;
    const long long start = std::min(offset, wholeEnd);
    const long long end = offset + static_cast<long long>(bytes.size());

    std::vector<uint8_t> block(static_cast<std::size_t>(end - start), 0);
    std::copy(bytes.begin(), bytes.end(), block.begin() + (offset - start));

    // What the write covers of the file as it stands, to put back if the write fails.
    std::vector<uint8_t> before(
        static_cast<std::size_t>(std::max(0LL, std::min(end, byteSize_) - start)));
    if (!before.empty() && readAt(fd_, before, start) != static_cast<long long>(before.size())) {
        return false;
    }
    if (!writeAt(fd_, block, start)) {
        // Best effort: the write is reported as failed whatever this achieves.
        const bool putBack = before.empty() || writeAt(fd_, before, start);
        const bool cutBack = ::ftruncate(fd_, static_cast<off_t>(byteSize_)) == 0;
        static_cast<void>(putBack && cutBack);
        return false;
    }
    byteSize_ = std::max(byteSize_, end);
    return true;
}

std::filesystem::path resolveDataFile(const std::filesystem::path& folder, std::string_view name) {
    std::filesystem::path exact = folder / std::string(name);
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) {
        return exact;
    }
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (sameIgnoringCase(it->path().filename().string(), name)) {
            return it->path();
        }
    }
    return exact;
}

}  // namespace tevora
