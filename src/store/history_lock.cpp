#include "store/history_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "store/data_files.h"
#include "store/record_file.h"

namespace tevora {

namespace {

constexpr std::chrono::milliseconds kRetryStep{10};

bool tryLock(int fd, LockMode mode) {
    struct flock request {};
    request.l_type = mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = 0;  // the whole file, however long it grows
    while (::fcntl(fd, F_OFD_SETLK, &request) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace

HistoryLock::~HistoryLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the description releases the lock
    }
}

HistoryLock::HistoryLock(HistoryLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), mode_(other.mode_), failure_(std::move(other.failure_)) {}

HistoryLock& HistoryLock::operator=(HistoryLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        mode_ = other.mode_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

HistoryLock HistoryLock::take(const std::filesystem::path& folder, LockMode mode,
                              std::chrono::milliseconds wait) {
    HistoryLock lock;
    lock.mode_ = mode;
    const std::filesystem::path path = resolveDataFile(folder, kHistoryFileName);
    // Never wait for a writer at a named pipe: O_NONBLOCK, as the record files open.
    const int flags =
        (mode == LockMode::Exclusive ? O_RDWR : O_RDONLY) | O_CREAT | O_CLOEXEC | O_NONBLOCK;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        lock.failure_ = fileOpenFailure(path);
        return lock;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!tryLock(fd, mode)) {
        if (errno != EAGAIN && errno != EACCES) {
            ::close(fd);
            lock.failure_ = fileOpenFailure(path);
            return lock;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            lock.failure_ = lockBusyNotice();
            return lock;
        }
        std::this_thread::sleep_for(kRetryStep);
    }
    lock.fd_ = fd;
    return lock;
}

Notice lockBusyNotice() {
    return fileCaution(
        "ほかの Tevora "
        "がデータファイルに書き込み中です。しばらくしてから、もう一度実行して下さい。");
}

}  // namespace tevora
