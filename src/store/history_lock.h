#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "store/notice.h"

namespace tevora {

enum class LockMode { Shared, Exclusive };

// How long a second writer (or a reader behind a writer) waits before it gives up.
inline constexpr std::chrono::milliseconds kLockWait{5000};

// An advisory lock on a working folder, held for one operation: writers of either data file hold
// it exclusive for their whole read-check-write, readers hold it shared. It excludes a second
// holder inside the same process too: an operation takes it once, at its top, and hands it down
// instead of taking it again. Writing a data file requires it (see HistoryFile). It lives on the
// folder, which a write that replaces a data file does not replace, and on the history file as
// it stands, so that a program that locks that file keeps Tevora out as well. Taking it creates
// nothing.
class HistoryLock {
  public:
    HistoryLock() = default;
    ~HistoryLock();
    HistoryLock(HistoryLock&& other) noexcept;
    HistoryLock& operator=(HistoryLock&& other) noexcept;
    HistoryLock(const HistoryLock&) = delete;
    HistoryLock& operator=(const HistoryLock&) = delete;

    // Takes the lock of folder, waiting up to wait in all.
    static HistoryLock take(const std::filesystem::path& folder, LockMode mode,
                            std::chrono::milliseconds wait = kLockWait);

    bool held() const { return fd_ >= 0; }
    LockMode mode() const { return mode_; }
    // Why the lock is not held: the folder or the history file cannot be used (for writing, when
    // exclusive), or another holder kept it.
    const std::optional<Notice>& failure() const { return failure_; }

  private:
    int fd_ = -1;
    int fileFd_ = -1;
    LockMode mode_ = LockMode::Shared;
    std::optional<Notice> failure_;
};

// The "注意" for a writer that found another one at work.
inline Notice lockBusyNotice() {
    return fileCaution(
        "ほかの Tevora "
        "がデータファイルに書き込み中です。しばらくしてから、もう一度実行して下さい。");
}

}  // namespace tevora
