#include "store/history_lock.h"

// The browser side of the writer lock. The module runs one operation at a time on one thread,
// and the page lets one tab at a time run a writer (the Web Locks API), so inside the module the
// lock is always free. As on the native side, taking it creates nothing.

namespace tevora {

namespace {

constexpr int kHeld = 0;  // any value held() takes for a lock; no descriptor stays open

}  // namespace

HistoryLock::~HistoryLock() = default;

HistoryLock::HistoryLock(HistoryLock&& other) noexcept
    : fd_(other.fd_),
      fileFd_(other.fileFd_),
      mode_(other.mode_),
      failure_(std::move(other.failure_)),
      folder_(std::move(other.folder_)),
      collected_(std::move(other.collected_)) {
    other.fd_ = -1;
    other.fileFd_ = -1;
}

HistoryLock& HistoryLock::operator=(HistoryLock&& other) noexcept {
    if (this != &other) {
        fd_ = other.fd_;
        fileFd_ = other.fileFd_;
        other.fd_ = -1;
        other.fileFd_ = -1;
        mode_ = other.mode_;
        failure_ = std::move(other.failure_);
        folder_ = std::move(other.folder_);
        collected_ = std::move(other.collected_);
    }
    return *this;
}

HistoryLock HistoryLock::take(const std::filesystem::path& folder, LockMode mode,
                              std::chrono::milliseconds /*wait*/) {
    HistoryLock lock;
    lock.mode_ = mode;
    lock.folder_ = folder;
    if (commitPending(folder) && !completePendingCommit(folder)) {
        lock.failure_ = pendingCommitNotice(folder);
        return lock;
    }
    lock.fd_ = kHeld;
    return lock;
}

}  // namespace tevora
