#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "store/notice.h"

namespace tevora {

enum class LockMode { Shared, Exclusive };

// How long a second writer (or a reader behind a writer) waits before it gives up.
inline constexpr std::chrono::milliseconds kLockWait{5000};

// An advisory lock on the history file of a working folder, held for one operation: writers of
// either data file hold it exclusive for their whole read-check-write, readers hold it shared. It
// is an open-file-description lock, so it also excludes a second holder inside the same process:
// an operation takes it once, at its top, and hands it down instead of taking it again.
class HistoryLock {
  public:
    HistoryLock() = default;
    ~HistoryLock();
    HistoryLock(HistoryLock&& other) noexcept;
    HistoryLock& operator=(HistoryLock&& other) noexcept;
    HistoryLock(const HistoryLock&) = delete;
    HistoryLock& operator=(const HistoryLock&) = delete;

    // Opens (creating) the history file of folder and takes the lock, waiting up to wait.
    static HistoryLock take(const std::filesystem::path& folder, LockMode mode,
                            std::chrono::milliseconds wait = kLockWait);

    bool held() const { return fd_ >= 0; }
    LockMode mode() const { return mode_; }
    // Why the lock is not held: the file could not be opened, or another holder kept it.
    const std::optional<Notice>& failure() const { return failure_; }

  private:
    int fd_ = -1;
    LockMode mode_ = LockMode::Shared;
    std::optional<Notice> failure_;
};

// The "注意" for a writer that found another one at work.
Notice lockBusyNotice();

}  // namespace tevora
