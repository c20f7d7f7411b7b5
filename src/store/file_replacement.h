#pragma once

#include <filesystem>

namespace tevora {

// A new file written beside its target and moved over it only once it is whole: a write that
// fails leaves the target as it was and no partial file behind.
class FileReplacement {
  public:
    enum class Failure {
        None,
        NotARegularFile,  // the target exists as something else: a folder, a device, a pipe
        CannotCreate,     // no file can be made in the target's folder
    };

    // Creates the empty partial file in the target's folder. A target that is a link to a
    // regular file has that file replaced and keeps its link.
    explicit FileReplacement(const std::filesystem::path& target);
    // Removes the partial file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    Failure failure() const { return failure_; }
    // Where the new contents are written.
    const std::filesystem::path& partialPath() const { return partial_; }

    // Brings the partial file to the disk and renames it over the target. False when any step
    // fails; the partial file is removed then.
    bool commit();

  private:
    std::filesystem::path target_;
    std::filesystem::path partial_;
    Failure failure_ = Failure::None;
    bool committed_ = false;
};

}  // namespace tevora
