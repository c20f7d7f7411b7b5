#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace tevora {

// A fast 64-bit digest of a file's contents, fed in pieces of any size: what a commit record
// holds of each new file, so that a file that did not reach the disk whole is told from one that
// did. Not proof against a forger.
class ContentDigest {
  public:
    void add(std::span<const uint8_t> bytes);
    uint64_t value() const;

  private:
    static constexpr std::size_t kStripe = 32;
    std::array<uint64_t, 4> lanes_ = {0x9E3779B185EBCA87u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u,
                                      0x85EBCA77C2B2AE63u};
    std::array<uint8_t, kStripe> pending_{};
    std::size_t pendingSize_ = 0;
    uint64_t total_ = 0;
};

// A new file written beside its target and moved over it only once it is whole: a write that
// fails, or a process killed at any instant, leaves the target as it was and no partial file
// behind. The partial file has no name until its commit where the file system allows it; where it
// must have one, the name is short enough for any target name, and a name left by a killed
// process is removed by the next replacement in that folder.
class FileReplacement {
  public:
    enum class Failure {
        None,
        NotARegularFile,  // the target exists as something else: a folder, a device, a pipe
        CannotCreate,     // no file can be made in the target's folder
        LeavesFolder,     // a data file that is a link to a file outside its folder
        ReadOnly,         // a data file that may not be written
    };

    // Where the target may lead: a file the user names anywhere, or a file of the data folder,
    // which is written only in that folder and only when it may be written.
    enum class Scope { Anywhere, DataFolder };

    // Creates the empty partial file in the target's folder. A target that is a link to a
    // regular file has that file replaced, in that file's folder, and keeps its link.
    // Partial files that killed writers left in the folder are removed first, unless other
    // replacements of one commit stand there (clean false), which a system without file locks
    // could not tell from leftovers.
    explicit FileReplacement(const std::filesystem::path& target, Scope scope = Scope::Anywhere,
                             bool clean = true);
    // Removes the partial file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    Failure failure() const { return failure_; }
    // A path through which the new contents may be written (opened, truncated, read back).
    const std::filesystem::path& partialPath() const { return partial_; }
    // The file replaced: the target, or the regular file its link leads to.
    const std::filesystem::path& target() const { return target_; }

    // Makes bytes the whole contents of the partial file. False when the write fails.
    // The size and digest of what was written are kept for a commit record.
    bool write(std::span<const uint8_t> bytes);
    bool write(std::string_view text) {
        return write(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

    // Replaces target whole with text, as one replacement: false when any step fails.
    static bool replaceWhole(const std::filesystem::path& target, std::string_view text,
                             Scope scope = Scope::Anywhere, bool clean = true) {
        FileReplacement replacement(target, scope, clean);
        return replacement.write(text) && replacement.commit();
    }

    // Brings the partial file to the disk and renames it over the target, then syncs the folder.
    // False when any step fails; the partial file is removed then.
    bool commit();

    // The two halves of commit, for a commit of several files together (FolderCommit): the
    // partial file given a name of its own in the target's folder, which the destructor still
    // removes until renamed, and brought to the disk unless synced is false...
    bool prepare(bool synced = true);
    const std::filesystem::path& preparedPath() const { return named_; }
    // ...and the rename over the target, without the folder's sync.
    bool rename();
    // Brings the new contents to the disk, after a prepare that did not and before the rename;
    // once they are, again only tells so, and once that failed, fails.
    bool syncContents();

    // The size and digest of the contents last written.
    std::size_t writtenSize() const { return writtenSize_; }
    uint64_t writtenDigest() const { return writtenDigest_; }

  private:
    std::filesystem::path target_;
    std::filesystem::path partial_;
    std::filesystem::path named_;  // the partial file's name in the folder, once it has one
    int fd_ = -1;
    bool unnamed_ = false;
    Failure failure_ = Failure::None;
    bool committed_ = false;
    bool prepared_ = false;
    std::optional<bool> contentsSynced_;  // since the last write
    std::size_t writtenSize_ = 0;
    uint64_t writtenDigest_ = 0;
};

// Removes the partial files that killed writers left in folder (none while a commit record
// stands there).
void removeLeftoverPartials(const std::filesystem::path& folder);

// Whether name is one a partial file is given.
bool isPartialFileName(std::string_view name);

// Whether path is a link that leads out of its own folder (to a file or nowhere).
bool linkLeavesFolder(const std::filesystem::path& path);
// Whether the regular file at path exists and may not be written: no write permission, or none
// for anyone (which a superuser would pass over).
bool isReadOnlyFile(const std::filesystem::path& path);

// Brings the names of folder's entries (a rename, a new link, a removal) to the disk.
void syncFolder(const std::filesystem::path& folder);

}  // namespace tevora
