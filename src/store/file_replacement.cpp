#include "store/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace tevora {

namespace {

constexpr int kNameTries = 100;

bool closeChecked(int fd) {
    // A close interrupted by a signal has still released the descriptor on Linux.
    return ::close(fd) == 0 || errno == EINTR;
}

// Brings the file's data to the disk; false when the system reports it could not.
bool syncFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return closeChecked(fd) && synced;
}

// The rename itself reaches the disk with its folder; a file system that cannot sync a folder
// still has the file whole.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileReplacement::FileReplacement(const std::filesystem::path& target) : target_(target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::error_code ec;
        target_ = std::filesystem::canonical(target, ec);
        if (ec) {
            failure_ = Failure::NotARegularFile;  // a link to nowhere
            return;
        }
    }
    mode_t mode = 0666;  // less the umask, as for any new file
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        failure_ = Failure::NotARegularFile;
        return;
    }
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::filesystem::path candidate =
            folder /
            (target_.filename().string() + "." + std::to_string(random() % 1000000) + ".part");
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            break;
        }
        partial_ = candidate;
        // The replacement keeps the permissions of the file it replaces.
        const bool ready = (!exists || ::fchmod(fd, info.st_mode & 07777) == 0);
        if (!closeChecked(fd) || !ready) {
            break;
        }
        return;
    }
    failure_ = Failure::CannotCreate;
    if (!partial_.empty()) {
        ::unlink(partial_.c_str());
        partial_.clear();
    }
}

FileReplacement::~FileReplacement() {
    if (!committed_ && !partial_.empty()) {
        ::unlink(partial_.c_str());
    }
}

bool FileReplacement::commit() {
    if (failure_ != Failure::None || committed_) {
        return false;
    }
    if (!syncFile(partial_) || ::rename(partial_.c_str(), target_.c_str()) != 0) {
        ::unlink(partial_.c_str());
        partial_.clear();
        return false;
    }
    committed_ = true;
    syncFolder(target_.parent_path().empty() ? "." : target_.parent_path());
    return true;
}

}  // namespace tevora
