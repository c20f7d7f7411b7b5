#include "store/folder_commit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "store/history_lock.h"

namespace tevora {

namespace {

constexpr std::string_view kHeader = "TEVORA-COMMIT 1";
constexpr std::string_view kEnd = "end";
// A record names a few files; anything larger is not one.
constexpr std::uintmax_t kLargestRecord = 64 * 1024;

bool plainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

struct Entry {
    std::string partial;
    std::string target;
};

// The entries of a whole record; empty when the text is not one.
std::optional<std::vector<Entry>> parseRecord(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    while (std::getline(in, line)) {
        if (line == kEnd) {
            return entries;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            return std::nullopt;
        }
        Entry entry{line.substr(0, tab), line.substr(tab + 1)};
        const bool removal = entry.partial == "-";
        if (!plainName(entry.target) ||
            (!removal && (!plainName(entry.partial) || !isPartialFileName(entry.partial)))) {
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return std::nullopt;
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
    for (auto& file : files_) {
        if (file->target() == replacement->target()) {
            file = std::move(replacement);
            return;
        }
    }
    files_.push_back(std::move(replacement));
}

bool FolderCommit::commit() {
    for (const auto& file : files_) {
        if (!file->prepare()) {
            return false;
        }
    }
    if (files_.size() == 1 && removed_.empty()) {
        // One rename is all or nothing by itself.
        const bool renamed = files_.front()->rename();
        syncFolder(folder_);
        files_.clear();
        return renamed;
    }
    std::string record = std::string(kHeader) + "\n";
    for (const auto& file : files_) {
        record += file->preparedPath().filename().string() + "\t" +
                  file->target().filename().string() + "\n";
    }
    for (const std::string& name : removed_) {
        record += "-\t" + name + "\n";
    }
    record += std::string(kEnd) + "\n";
    if (!FileReplacement::replaceWhole(folder_ / std::string(kCommitRecordName), record,
                                       FileReplacement::Scope::DataFolder, false)) {
        return false;
    }
    // From here the record stands: what a failure leaves is finished by the next lock holder.
    bool renamed = true;
    for (const auto& file : files_) {
        renamed = file->rename() && renamed;
    }
    for (const std::string& name : removed_) {
        renamed = (::unlink((folder_ / name).c_str()) == 0 || errno == ENOENT) && renamed;
    }
    syncFolder(folder_);
    if (renamed) {
        removeRecord(folder_);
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
    if (entries) {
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
