#include "store/history_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "store/data_files.h"
#include "store/record_file.h"

namespace tevora {

namespace {

constexpr std::chrono::milliseconds kRetryStep{10};
constexpr std::chrono::milliseconds kReaderPatience{250};

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);  // closing the description releases its lock
        fd = -1;
    }
}

// False with errno EAGAIN while another holder has it.
bool tryFolderLock(int fd, LockMode mode) {
    // LOCK_NB keeps flock from blocking, which would ignore the deadline kept by lockBy.
    const int operation = (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    while (::flock(fd, operation) != 0) {
        if (errno == EWOULDBLOCK) {
            errno = EAGAIN;
            return false;
        }
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// The history file's bytes lie far below this; the byte at it is the writers' turnstile.
constexpr off_t kTurnstile = off_t{1} << 40;

// An open-file-description lock: it conflicts with the record locks (lockf, fcntl) another
// program takes on the same file.
bool tryRangeLock(int fd, short type, off_t start, off_t length) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = start;
    request.l_len = length;
    while (::fcntl(fd, F_OFD_SETLK, &request) != 0) {
        if (errno == EACCES) {
            errno = EAGAIN;
        }
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool tryFileLock(int fd, LockMode mode) {
    return tryRangeLock(fd, mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK, 0, kTurnstile);
}

// A writer waiting holds the turnstile, and a reader passes it before its lock: readers that
// follow each other closely can then not keep a writer out for ever.
bool tryTurnstile(int fd, LockMode mode) {
    if (mode == LockMode::Exclusive) {
        return tryRangeLock(fd, F_WRLCK, kTurnstile, 1);
    }
    return tryRangeLock(fd, F_RDLCK, kTurnstile, 1) && tryRangeLock(fd, F_UNLCK, kTurnstile, 1);
}

enum class Attempt { Held, Busy, Failed };

// Retries while another holder has it, until the deadline.
template <class Try>
Attempt lockBy(const std::chrono::steady_clock::time_point deadline, Try attempt) {
    // The attempt comes before the look at the clock, so a wait of 0 still gets one try. With a
    // wait of 25 ms the tries fall at about 0, 10, 20 and 30 ms, and the last one ends as Busy.
    while (!attempt()) {
        if (errno != EAGAIN) {
            return Attempt::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Attempt::Busy;
        }
        std::this_thread::sleep_for(kRetryStep);
    }
    return Attempt::Held;
}

}  // namespace

HistoryLock::~HistoryLock() {
    closeIfOpen(fileFd_);
    closeIfOpen(fd_);
}

HistoryLock::HistoryLock(HistoryLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      fileFd_(std::exchange(other.fileFd_, -1)),
      mode_(other.mode_),
      failure_(std::move(other.failure_)),
      folder_(std::move(other.folder_)),
      collected_(std::move(other.collected_)) {}

HistoryLock& HistoryLock::operator=(HistoryLock&& other) noexcept {
    if (this != &other) {
        closeIfOpen(fileFd_);
        closeIfOpen(fd_);
        fd_ = std::exchange(other.fd_, -1);
        fileFd_ = std::exchange(other.fileFd_, -1);
        mode_ = other.mode_;
        failure_ = std::move(other.failure_);
        folder_ = std::move(other.folder_);
        collected_ = std::move(other.collected_);
    }
    return *this;
}

HistoryLock HistoryLock::take(const std::filesystem::path& folder, LockMode mode,
                              std::chrono::milliseconds wait) {
    HistoryLock lock;
    lock.mode_ = mode;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const std::filesystem::path path = resolveDataFile(folder, kHistoryFileName);
    const bool exclusive = mode == LockMode::Exclusive;

    int folderFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        lock.failure_ = fileOpenFailure(path, exclusive);
        return lock;
    }
    // Passed (a reader) or held while waiting (a writer) on the history file where there is one.
    int turnstileFd = dataFileKind(path) == DataFileKind::File
                          ? ::open(path.c_str(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC |
                                                     O_NONBLOCK | O_NOCTTY)
                          : -1;
    // A reader waits at the turnstile only a little: long enough for the readers before it to
    // finish, and never long where it already holds a share of the lock itself.
    const auto turnstileDeadline =
        exclusive ? deadline
                  : std::min(deadline, std::chrono::steady_clock::now() + kReaderPatience);
    if (turnstileFd >= 0 &&
        lockBy(turnstileDeadline, [&] { return tryTurnstile(turnstileFd, mode); }) ==
            Attempt::Busy &&
        exclusive) {
        lock.failure_ = lockBusyNotice();
        closeIfOpen(turnstileFd);
        closeIfOpen(folderFd);
        return lock;
    }
    const Attempt folderLock = lockBy(deadline, [&] { return tryFolderLock(folderFd, mode); });
    closeIfOpen(turnstileFd);
    if (folderLock != Attempt::Held) {
        lock.failure_ =
            folderLock == Attempt::Busy ? lockBusyNotice() : fileOpenFailure(path, exclusive);
        closeIfOpen(folderFd);
        return lock;
    }

    int fileFd = -1;
    LockMode fileMode = mode;
    const DataFileKind kind = dataFileKind(path);
    if (kind == DataFileKind::File) {
        // Never wait for a writer at a named pipe put there after the look: O_NONBLOCK.
        fileFd = ::open(path.c_str(),
                        (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fileFd < 0 && exclusive && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            // A history that may not be written still lets the files beside it be: the folder's
            // lock keeps other writers out, a shared hold of the file other programs' writers,
            // and a write of the history itself is refused where it opens the file.
            fileFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
            fileMode = LockMode::Shared;
        }
        struct stat info {};
        const bool usable = fileFd >= 0 && ::fstat(fileFd, &info) == 0 && S_ISREG(info.st_mode);
        if (!usable && !(fileFd < 0 && errno == ENOENT)) {
            lock.failure_ = fileOpenFailure(path, exclusive);
            closeIfOpen(fileFd);
            closeIfOpen(folderFd);
            return lock;
        }
    } else if (kind != DataFileKind::Missing) {
        lock.failure_ = fileOpenFailure(path, exclusive);
        closeIfOpen(folderFd);
        return lock;
    }
    if (const Attempt fileLock =
            fileFd < 0 ? Attempt::Held
                       : lockBy(deadline, [&] { return tryFileLock(fileFd, fileMode); });
        fileLock != Attempt::Held) {
        lock.failure_ =
            fileLock == Attempt::Busy ? lockBusyNotice() : fileOpenFailure(path, exclusive);
        closeIfOpen(fileFd);
        closeIfOpen(folderFd);
        return lock;
    }
    lock.fd_ = folderFd;
    lock.fileFd_ = fileFd;
    lock.folder_ = folder;
    if (!commitPending(folder)) {
        return lock;
    }
    // A writer was killed amid a commit: it is finished before anyone reads or writes.
    HistoryLock refused;
    refused.mode_ = mode;
    if (exclusive) {
        if (completePendingCommit(folder)) {
            return lock;
        }
        refused.failure_ = pendingCommitNotice(folder);
        return refused;
    }
    lock = HistoryLock{};
    const auto left = [&] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now()));
    };
    if (const HistoryLock writer = take(folder, LockMode::Exclusive, left()); !writer.held()) {
        refused.failure_ = writer.failure();
        return refused;
    }
    return take(folder, LockMode::Shared, left());
}

}  // namespace tevora
