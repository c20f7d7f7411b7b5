#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "store/folder_commit.h"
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

    // From now on the writes made under this lock held exclusive are collected into one commit
    // of the folder (FolderCommit) instead of each replacing its file at once: none reaches the
    // folder before commitWrites, and a lock released without it leaves the folder as it was.
    void collectWrites() const;
    FolderCommit* collecting() const { return collected_.get(); }
    // Makes the collected writes the folder's, all together; false when that failed.
    bool commitWrites() const;
    // Forgets the collected writes: none of them reaches the folder.
    void dropWrites() const { collected_.reset(); }

    LockMode mode() const { return mode_; }
    // Why the lock is not held: the folder or the history file cannot be used (for writing, when
    // exclusive), or another holder kept it.
    const std::optional<Notice>& failure() const { return failure_; }

  private:
    int fd_ = -1;
    int fileFd_ = -1;
    LockMode mode_ = LockMode::Shared;
    std::optional<Notice> failure_;
    std::filesystem::path folder_;
    // A commit being collected is part of the operation that holds the lock, not of the lock's
    // own state, so a const lock collects it.
    mutable std::unique_ptr<FolderCommit> collected_;
};

// The writes of one operation under a lock held exclusive, made the folder's together by commit;
// what is not committed when it goes never reaches the folder.
class FolderWrite {
  public:
    explicit FolderWrite(const HistoryLock& lock) : lock_(lock) { lock_.collectWrites(); }
    ~FolderWrite() { lock_.dropWrites(); }
    FolderWrite(const FolderWrite&) = delete;
    FolderWrite& operator=(const FolderWrite&) = delete;

    bool commit() { return lock_.commitWrites(); }

  private:
    const HistoryLock& lock_;
};

// The "注意" for a writer that found another one at work.
inline Notice lockBusyNotice() {
    return fileCaution(
        "ほかの Tevora "
        "がデータファイルに書き込み中です。しばらくしてから、もう一度実行して下さい。");
}

}  // namespace tevora
