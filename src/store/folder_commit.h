#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_replacement.h"
#include "store/notice.h"

namespace tevora {

// A write that changes several files of the data folder commits them as one: each new file is
// written beside its target, then a small commit record naming them all, with each one's size and
// digest, is put in place; the files, the record and the folder are synced together, then the
// renames follow and the record is removed. A process killed before the record stands leaves the
// folder as it was; one killed after leaves a record that whoever takes the folder's lock next
// completes (completePendingCommit), so the folder is wholly as intended. A record whose files do
// not all match it (a power failure before they reached the disk, which is before any rename) is
// dropped with them instead, and the folder stays as it was.
//
// The record, in the folder beside the files it names:
//   TEVORA-COMMIT 2
//   <partial file name>\t<target name>\t<size>\t<digest>   one line per file, in the order
//                                                        renamed; the digest in 16 hex digits
//   -\t<target name>                                     one line per file removed, after them
//   end
// A record of the first kind ("TEVORA-COMMIT 1", without sizes and digests) was put in place only
// after its files were synced, and is completed as it stands.
inline constexpr std::string_view kCommitRecordName = "TEVCOMMIT.txt";

class FolderCommit {
  public:
    explicit FolderCommit(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Takes a replacement whose new contents are written; a later one for the same target takes
    // the earlier one's place. Writers on several threads may add at once.
    void add(std::unique_ptr<FileReplacement> replacement);
    // Removes the file of the folder named, with the others.
    void remove(const std::string& name) {
        const std::lock_guard hold(adding_);
        removed_.push_back(name);
    }
    bool empty() const { return files_.empty() && removed_.empty(); }

    // Brings the files added so far to the disk now, while the writer goes on with others; the
    // commit then waits only for what came after.
    void syncAhead();

    // Makes every file added the folder's, all together; false when that fails before the
    // renames, and then nothing has changed.
    bool commit();

  private:
    std::filesystem::path folder_;
    std::mutex adding_;
    std::vector<std::unique_ptr<FileReplacement>> files_;
    std::vector<std::string> removed_;
};

class HistoryLock;

// Replaces the data file at path whole with bytes under writer held exclusive: at once, or with
// the writes writer collects. False when the file cannot be written.
bool replaceDataFile(const HistoryLock& writer, const std::filesystem::path& path,
                     std::string_view bytes);

// Whether folder holds a commit record that a killed writer left.
bool commitPending(const std::filesystem::path& folder);

// Finishes the commit a killed writer left in folder, under the folder's lock held exclusive:
// the renames it names that had not happened, then the record removed. False when the folder
// could not be changed; the record then stays for the next try.
bool completePendingCommit(const std::filesystem::path& folder);

// The "注意" of a folder whose unfinished commit cannot be completed.
Notice pendingCommitNotice(const std::filesystem::path& folder);

}  // namespace tevora
