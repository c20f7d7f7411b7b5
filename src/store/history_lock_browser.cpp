#include <fcntl.h>
#include <unistd.h>

#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/record_file.h"

// The browser side of the writer lock. The module runs one operation at a time on one thread,
// and the page lets one tab at a time run a writer (the Web Locks API), so inside the module the
// lock is always free: taking it only opens the history file, as the native side does.

namespace tevora {

namespace {

constexpr int kHeld = 0;  // any value held() takes for a lock; no descriptor stays open

}  // namespace

HistoryLock::~HistoryLock() = default;

HistoryLock::HistoryLock(HistoryLock&& other) noexcept
    : fd_(other.fd_), mode_(other.mode_), failure_(std::move(other.failure_)) {
    other.fd_ = -1;
}

HistoryLock& HistoryLock::operator=(HistoryLock&& other) noexcept {
    if (this != &other) {
        fd_ = other.fd_;
        other.fd_ = -1;
        mode_ = other.mode_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

HistoryLock HistoryLock::take(const std::filesystem::path& folder, LockMode mode,
                              std::chrono::milliseconds /*wait*/) {
    HistoryLock lock;
    lock.mode_ = mode;
    const std::filesystem::path path = resolveDataFile(folder, kHistoryFileName);
    const int flags = (mode == LockMode::Exclusive ? O_RDWR : O_RDONLY) | O_CREAT | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        lock.failure_ = fileOpenFailure(path);
        return lock;
    }
    ::close(fd);
    lock.fd_ = kHeld;
    return lock;
}

Notice lockBusyNotice() {
    return fileCaution(
        "ほかの Tevora "
        "がデータファイルに書き込み中です。しばらくしてから、もう一度実行して下さい。");
}

}  // namespace tevora
