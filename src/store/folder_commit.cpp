#include "store/folder_commit.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "store/history_lock.h"
#include "store/platform.h"

namespace tevora {

namespace {

// A record of the first kind was put in place only once its files were on the disk; one of the
// second kind is brought to the disk together with them, and tells each file's size and digest.
constexpr std::string_view kSyncedHeader = "TEVORA-COMMIT 1";
constexpr std::string_view kHeader = "TEVORA-COMMIT 2";
constexpr std::string_view kEnd = "end";
// A record names a few files; anything larger is not one.
constexpr std::uintmax_t kLargestRecord = 64 * 1024;

bool plainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

struct Entry {
    std::string partial;  // "-" for a removal
    std::string target;
    // What the new file must be, in a record of the second kind.
    std::optional<std::pair<std::uintmax_t, uint64_t>> contents;
};

std::string hexDigits(uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (std::size_t i = hex.size(); i-- > 0; value >>= 4) {
        hex[i] = kDigits[value & 15u];
    }
    return hex;
}

// "<size>\t<digest>" as a record writes them; empty when the text is not.
std::optional<std::pair<std::uintmax_t, uint64_t>> contentsOf(std::string_view text) {
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos || tab == 0 || tab > 19 || text.size() - tab - 1 != 16) {
        return std::nullopt;
    }
    std::uintmax_t size = 0;
    for (const char c : text.substr(0, tab)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        size = size * 10 + static_cast<std::uintmax_t>(c - '0');
    }
    uint64_t digest = 0;
    for (const char c : text.substr(tab + 1)) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'a' && c <= 'f')) {
            return std::nullopt;
        }
        digest = digest << 4 | static_cast<uint64_t>(digit ? c - '0' : c - 'a' + 10);
    }
    return std::pair{size, digest};
}

// The entries of a whole record; empty when the text is not one.
std::optional<std::vector<Entry>> parseRecord(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || (line != kHeader && line != kSyncedHeader)) {
        return std::nullopt;
    }
    const bool withContents = line == kHeader;
    std::vector<Entry> entries;
    while (std::getline(in, line)) {
        if (line == kEnd) {
            return entries;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            return std::nullopt;
        }
        Entry entry{line.substr(0, tab), line.substr(tab + 1), std::nullopt};
        const bool removal = entry.partial == "-";
        if (withContents && !removal) {
            const std::size_t next = entry.target.find('\t');
            entry.contents = next == std::string::npos
                                 ? std::nullopt
                                 : contentsOf(std::string_view(entry.target).substr(next + 1));
            if (!entry.contents) {
                return std::nullopt;
            }
            entry.target.resize(next);
        }
        if (!plainName(entry.target) ||
            (!removal && (!plainName(entry.partial) || !isPartialFileName(entry.partial)))) {
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return std::nullopt;
}

// Whether the file at path holds what contents says, brought to the disk when it does; empty
// when it cannot be read (missing, or not ours to read).
std::optional<bool> holds(const std::filesystem::path& path,
                          const std::pair<std::uintmax_t, uint64_t>& contents) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    ContentDigest digest;
    std::uintmax_t size = 0;
    std::vector<uint8_t> chunk(64 * 1024);
    ssize_t got = 0;
    while ((got = ::read(fd, chunk.data(), chunk.size())) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            digest.add(std::span<const uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
            size += static_cast<std::uintmax_t>(got);
        }
    }
    const bool same = got == 0 && size == contents.first && digest.value() == contents.second;
    const bool synced = same && ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Whether every new file a record names is whole, waiting under its partial name or renamed
// already. One that is neither was lost by a power failure before the renames began.
bool newFilesWhole(const std::filesystem::path& folder, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (!entry.contents) {
            continue;
        }
        std::optional<bool> whole = holds(folder / entry.partial, *entry.contents);
        if (!whole && errno == ENOENT) {
            whole = holds(folder / entry.target, *entry.contents);
        }
        // A file there that cannot be read is taken as it stands.
        if (whole == false || (!whole && errno == ENOENT)) {
            return false;
        }
    }
    return true;
}

bool syncFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return synced;
}

bool removeRecord(const std::filesystem::path& folder) {
    const std::filesystem::path record = folder / std::string(kCommitRecordName);
    if (::unlink(record.c_str()) != 0 && errno != ENOENT) {
        return false;
    }
    syncFolder(folder);
    return true;
}

}  // namespace

void FolderCommit::add(std::unique_ptr<FileReplacement> replacement) {
    const std::lock_guard hold(adding_);
    for (auto& file : files_) {
        if (file->target() == replacement->target()) {
            file = std::move(replacement);
            return;
        }
    }
    files_.push_back(std::move(replacement));
}

void FolderCommit::syncAhead() {
    const std::lock_guard hold(adding_);
    const int count = static_cast<int>(files_.size());
    runTasks(count, count, [this](int i) {
        static_cast<void>(files_[static_cast<std::size_t>(i)]->syncContents());
    });
}

bool FolderCommit::commit() {
    const bool single = files_.size() == 1 && removed_.empty();
    for (const auto& file : files_) {
        if (!file->prepare(single)) {
            return false;
        }
    }
    if (single) {
        // One rename is all or nothing by itself.
        const bool renamed = files_.front()->rename();
        syncFolder(folder_);
        files_.clear();
        return renamed;
    }
    std::string record = std::string(kHeader) + "\n";
    for (const auto& file : files_) {
        record += file->preparedPath().filename().string() + "\t" +
                  file->target().filename().string() + "\t" + std::to_string(file->writtenSize()) +
                  "\t" + hexDigits(file->writtenDigest()) + "\n";
    }
    for (const std::string& name : removed_) {
        record += "-\t" + name + "\n";
    }
    record += std::string(kEnd) + "\n";
    const std::filesystem::path recordPath = folder_ / std::string(kCommitRecordName);
    {
        FileReplacement put(recordPath, FileReplacement::Scope::DataFolder, false);
        if (!put.write(record) || !put.prepare(false) || !put.rename()) {
            return false;
        }
    }
    // From here the record stands: what a kill leaves is finished by the next lock holder. The
    // new files, the record and the folder's names of them reach the disk together before the
    // first rename; a power failure before they all have leaves files that do not match the
    // record, and the next lock holder then leaves the folder as it was.
    std::atomic<bool> synced{true};
    const int files = static_cast<int>(files_.size());
    runTasks(files + 2, files + 2, [&](int i) {
        if (i == files + 1) {
            syncFolder(folder_);
        } else if (!(i < files ? files_[static_cast<std::size_t>(i)]->syncContents()
                               : syncFile(recordPath))) {
            synced = false;
        }
    });
    if (!synced) {
        // The partial files go with this commit; the record names nothing then.
        if (::unlink(recordPath.c_str()) == 0) {
            syncFolder(folder_);
        }
        return false;
    }
    bool renamed = true;
    for (const auto& file : files_) {
        renamed = file->rename() && renamed;
    }
    for (const std::string& name : removed_) {
        renamed = (::unlink((folder_ / name).c_str()) == 0 || errno == ENOENT) && renamed;
    }
    syncFolder(folder_);
    // The record's removal need not reach the disk: found again, it names files all renamed.
    if (renamed) {
        ::unlink(recordPath.c_str());
    }
    files_.clear();
    removed_.clear();
    return true;
}

bool commitPending(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::exists(
        std::filesystem::symlink_status(folder / std::string(kCommitRecordName), ec));
}

bool completePendingCommit(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / std::string(kCommitRecordName);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        return !commitPending(folder);
    }
    std::string text;
    if (size <= kLargestRecord) {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The record is put in place whole, so one that does not read was never a record of ours.
    const std::optional<std::vector<Entry>> entries = parseRecord(text);
    if (entries && !newFilesWhole(folder, *entries)) {
        // Lost before any rename: the folder stays as it was, without the files of the commit.
        for (const Entry& entry : *entries) {
            if (entry.partial != "-" && ::unlink((folder / entry.partial).c_str()) != 0 &&
                errno != ENOENT) {
                return false;
            }
        }
        syncFolder(folder);
    } else if (entries) {
        for (const Entry& entry : *entries) {
            const std::filesystem::path target = folder / entry.target;
            const bool done = entry.partial == "-"
                                  ? ::unlink(target.c_str()) == 0
                                  : ::rename((folder / entry.partial).c_str(), target.c_str()) == 0;
            if (!done && errno != ENOENT) {
                return false;
            }
        }
        syncFolder(folder);
    }
    return removeRecord(folder);
}

Notice pendingCommitNotice(const std::filesystem::path& folder) {
    return fileCaution("フォルダー「" + folder.string() + "」には、途中で止まった書き込みの記録（" +
                       std::string(kCommitRecordName) +
                       "）があり、それを終えることができません。フォルダーに書き込めるようにして"
                       "から、もう一度実行して下さい。");
}

void HistoryLock::collectWrites() const {
    collected_.reset();
    if (held() && mode_ == LockMode::Exclusive) {
        // The replacements collected leave the folder alone; what killed writers left goes now.
        removeLeftoverPartials(folder_);
        collected_ = std::make_unique<FolderCommit>(folder_);
    }
}

bool HistoryLock::commitWrites() const {
    if (!collected_) {
        return true;
    }
    const std::unique_ptr<FolderCommit> commit = std::move(collected_);
    return held() && commit->commit();
}

bool replaceDataFile(const HistoryLock& writer, const std::filesystem::path& path,
                     std::string_view bytes) {
    if (FolderCommit* commit = writer.collecting()) {
        auto replacement =
            std::make_unique<FileReplacement>(path, FileReplacement::Scope::DataFolder, false);
        if (!replacement->write(bytes)) {
            return false;
        }
        commit->add(std::move(replacement));
        return true;
    }
    return FileReplacement::replaceWhole(path, bytes, FileReplacement::Scope::DataFolder);
}

}  // namespace tevora
