/*
 * Reads a user-named file into memory with a bound on how much is taken. The file is opened first
 * and then examined through its descriptor, so the check and the reading concern the same file
 * even if the path changes in between. Only a regular file goes on to the read loop, and each
 * refusal becomes a Japanese sentence for the user.
 */
#include "exchange/bounded_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tevora {

namespace {

// ENOTDIR means that a part of the path before the last is no folder, so to the user the file is
// simply not there.
std::string openFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return "ファイルがありません。";
        case EACCES:
        case EPERM:
            return "ファイルを読む権限がありません。";
        default:
            return "ファイルを開くことができません。";
    }
}

// Reads to the end or past limit; false on a failed read.
bool readAll(int fd, std::size_t limit, std::string& bytes) {
    // One byte past the bound is enough to know the input breaks it.
    constexpr std::size_t kPiece = 64 * 1024;
    // Passing the bound is no failure: the loop stops with more than limit bytes and the caller
    // compares the size. With a limit of 100000 a longer file may give 65536 and then 131072
    // bytes, so the excess is at most one piece. Bytes already in the string count too, so it
    // should come in empty.
    while (bytes.size() <= limit) {
        const std::size_t at = bytes.size();
        bytes.resize(at + kPiece);
        const ssize_t got = ::read(fd, bytes.data() + at, kPiece);
        // Saved at once, because the resize below may change errno.
        const int error = errno;
        // Cuts the string back to what was really read, which can be less than a piece, or nothing
        // after an error.
        bytes.resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got < 0 && error == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> readBoundedFile(const std::string& path, std::size_t limit,
                                           std::string& bytes) {
    // O_NONBLOCK lets the open return at once on a pipe without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return openFailure(errno);
    }
    struct stat info {};
    // Failures are collected here instead of returned, so that every path reaches the close.
    std::optional<std::string> failure;
    if (::fstat(fd, &info) != 0) {
        failure = openFailure(errno);
    } else if (S_ISDIR(info.st_mode)) {
        failure = "フォルダーです。CSV ファイルを指定して下さい。";
    } else if (!S_ISREG(info.st_mode)) {
        failure =
            "通常のファイルではありません（装置や名前付きパイプは読みません）。"
            "CSV ファイルを指定して下さい。";
    } else {
        // O_NONBLOCK was only wanted for the open. If the flags cannot be read, they are left
        // alone and reading goes on.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1) {
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
        if (!readAll(fd, limit, bytes)) {
            failure = "ファイルの読み込みに失敗しました。";
        }
    }
    ::close(fd);
    return failure;
}

}  // namespace tevora
