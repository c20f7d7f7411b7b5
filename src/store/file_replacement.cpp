#include "store/file_replacement.h"

#include "store/folder_commit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace tevora {

namespace {

constexpr int kNameTries = 100;

// A partial file's name ends in "<mark><12 hex digits><end>"; nothing else is ever removed as a
// leftover.
constexpr std::string_view kMark = ".tevora-";
constexpr std::string_view kEnd = ".part";
constexpr std::size_t kHexDigits = 12;
constexpr std::size_t kNameLimit = NAME_MAX;

bool syncDescriptor(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::string randomHex() {
    static thread_local std::mt19937_64 random(std::random_device{}());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(kHexDigits, '0');
    std::uint64_t bits = random();
    for (char& c : hex) {
        c = kDigits[bits & 15u];
        bits >>= 4;
    }
    return hex;
}

// As much of the target's name as leaves room for the mark within the longest name a folder
// takes, cut between two characters of UTF-8.
std::string partialName(const std::string& targetName) {
    const std::size_t room = kNameLimit - kMark.size() - kHexDigits - kEnd.size();
    std::size_t keep = std::min(targetName.size(), room);
    while (keep > 0 && keep < targetName.size() &&
           (static_cast<unsigned char>(targetName[keep]) & 0xC0u) == 0x80u) {
        --keep;
    }
    return targetName.substr(0, keep) + std::string(kMark) + randomHex() + std::string(kEnd);
}

bool isPartialName(std::string_view name) {
    const std::size_t tail = kMark.size() + kHexDigits + kEnd.size();
    if (name.size() < tail) {
        return false;
    }
    const std::string_view end = name.substr(name.size() - tail);
    if (!end.starts_with(kMark) || !end.ends_with(kEnd)) {
        return false;
    }
    for (const char c : end.substr(kMark.size(), kHexDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Partial files of writers that were killed. A writer holds a lock on its partial file from the
// moment it exists until it is renamed, and the lock goes with the writer.
void removeLeftovers(const std::filesystem::path& folder) {
    std::error_code ec;
    // The partial files a commit record names are the new state of the folder, not leftovers.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder / kCommitRecordName, ec))) {
        return;
    }
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!isPartialName(it->path().filename().native())) {
            continue;
        }
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(it->path().c_str());
        }
        ::close(fd);
    }
}

// A file without a name in folder, written through /proc; -1 where the system has none.
int unnamedFile(const std::filesystem::path& folder, mode_t mode, std::filesystem::path& access) {
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0) {
        return -1;
    }
    access = "/proc/self/fd/" + std::to_string(fd);
    if (::access(access.c_str(), W_OK) == 0) {
        return fd;
    }
    ::close(fd);
#else
    static_cast<void>(folder);
    static_cast<void>(mode);
    static_cast<void>(access);
#endif
    return -1;
}

}  // namespace

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87u;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;

uint64_t rotl(uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}

uint64_t wordAt(const uint8_t* at) {
    uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

}  // namespace

void ContentDigest::add(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        return;  // which may have no bytes to point at
    }
    total_ += bytes.size();
    const auto stripe = [this](const uint8_t* at) {
        for (std::size_t lane = 0; lane < lanes_.size(); ++lane) {
            lanes_[lane] = rotl(lanes_[lane] + wordAt(at + 8 * lane) * kPrime2, 31) * kPrime1;
        }
    };
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(kStripe - pendingSize_, bytes.size());
        std::memcpy(pending_.data() + pendingSize_, bytes.data(), take);
        pendingSize_ += take;
        bytes = bytes.subspan(take);
        if (pendingSize_ < kStripe) {
            return;
        }
        stripe(pending_.data());
        pendingSize_ = 0;
    }
    std::size_t at = 0;
    for (; at + kStripe <= bytes.size(); at += kStripe) {
        stripe(bytes.data() + at);
    }
    std::memcpy(pending_.data(), bytes.data() + at, bytes.size() - at);
    pendingSize_ = bytes.size() - at;
}

uint64_t ContentDigest::value() const {
    uint64_t h = rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) +
                 rotl(lanes_[3], 18) + total_ * kPrime1;
    for (std::size_t i = 0; i < pendingSize_; ++i) {
        h = rotl(h ^ (pending_[i] * kPrime1), 23) * kPrime2;
    }
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
}

// The rename itself reaches the disk with its folder; a file system that cannot sync a folder
// still has the file whole.
void syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool linkLeavesFolder(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return false;
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path(), ec);
    const std::filesystem::path leadsTo = std::filesystem::weakly_canonical(path, ec);
    return ec || leadsTo.parent_path() != folder;
}

bool isReadOnlyFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

FileReplacement::FileReplacement(const std::filesystem::path& target, Scope scope, bool clean)
    : target_(target) {
    struct stat info {};
    if (scope == Scope::DataFolder && linkLeavesFolder(target)) {
        failure_ = Failure::LeavesFolder;
        return;
    }
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::error_code ec;
        target_ = std::filesystem::canonical(target, ec);
        if (ec) {
            failure_ = Failure::NotARegularFile;  // a link to nowhere
            return;
        }
    }
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        failure_ = Failure::NotARegularFile;
        return;
    }
    if (scope == Scope::DataFolder && exists && isReadOnlyFile(target_)) {
        failure_ = Failure::ReadOnly;
        return;
    }
    // The replacement keeps the permissions of the file it replaces; a new file gets 0666 less
    // the umask.
    const mode_t mode = exists ? info.st_mode & 07777 : 0666;
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // Only the folder named is cleaned: a link's target may sit among files of other programs.
    const std::filesystem::path named =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::error_code ec;
    if (clean && std::filesystem::equivalent(folder, named, ec)) {
        removeLeftovers(folder);
    }

    fd_ = unnamedFile(folder, mode, partial_);
    unnamed_ = fd_ >= 0;
    for (int attempt = 0; fd_ < 0 && attempt < kNameTries; ++attempt) {
        const std::filesystem::path candidate = folder / partialName(target_.filename().string());
        fd_ = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd_ >= 0) {
            partial_ = candidate;
            named_ = candidate;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (fd_ >= 0) {
        // Marks the file as in use; on a file system without such locks it is still replaced
        // whole, only a leftover there may outlive the next replacement.
        static_cast<void>(::flock(fd_, LOCK_EX | LOCK_NB));
    }
    const bool ready = fd_ >= 0 && (!exists || ::fchmod(fd_, mode) == 0);
    if (!ready) {
        failure_ = Failure::CannotCreate;
        partial_.clear();
        return;
    }
    if (exists) {
        // Kept where the user may give it; a file of another owner then becomes the writer's.
        static_cast<void>(::fchown(fd_, info.st_uid, info.st_gid));
    }
}

FileReplacement::~FileReplacement() {
    if (!committed_ && !named_.empty()) {
        ::unlink(named_.c_str());
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool FileReplacement::write(std::span<const uint8_t> bytes) {
    if (failure_ != Failure::None || committed_) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    if (::ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0) {
        return false;
    }
    ContentDigest digest;
    digest.add(bytes);
    contentsSynced_.reset();
    writtenSize_ = bytes.size();
    writtenDigest_ = digest.value();
    return true;
}

bool FileReplacement::prepare(bool synced) {
    if (failure_ != Failure::None || committed_) {
        return false;
    }
    if (prepared_) {
        return true;
    }
    bool ok = !synced || syncContents();
    const std::filesystem::path folder =
        target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    // An unnamed file gets a name only now; a kill between this and the rename leaves a file the
    // next replacement removes.
    for (int attempt = 0; ok && unnamed_ && named_.empty() && attempt < kNameTries; ++attempt) {
        const std::filesystem::path candidate = folder / partialName(target_.filename().string());
        if (::linkat(AT_FDCWD, partial_.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            named_ = candidate;
        } else if (errno != EEXIST) {
            ok = false;
        }
    }
    if (!ok || named_.empty()) {
        if (!named_.empty()) {
            ::unlink(named_.c_str());
            named_.clear();
        }
        return false;
    }
    prepared_ = true;
    return true;
}

bool FileReplacement::rename() {
    if (!prepared_ || committed_ || ::rename(named_.c_str(), target_.c_str()) != 0) {
        return false;
    }
    committed_ = true;
    ::close(fd_);  // the contents reached the disk before the rename
    fd_ = -1;
    return true;
}

bool FileReplacement::syncContents() {
    // A sync that failed may have lost the pages it reported; a second would not say so.
    if (!contentsSynced_) {
        contentsSynced_ = fd_ >= 0 && syncDescriptor(fd_);
    }
    return *contentsSynced_;
}

bool FileReplacement::commit() {
    if (!prepare() || !rename()) {
        if (!named_.empty() && !committed_) {
            ::unlink(named_.c_str());
            named_.clear();
        }
        return false;
    }
    syncFolder(target_.parent_path());
    return true;
}

void removeLeftoverPartials(const std::filesystem::path& folder) {
    removeLeftovers(folder.empty() ? std::filesystem::path(".") : folder);
}

bool isPartialFileName(std::string_view name) {
    return isPartialName(name);
}

}  // namespace tevora
