#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <array>
#include <filesystem>

namespace tevora::ui {

// A window that shows the data files and brings itself up to date when another program (or
// another window) has changed them.
class FollowsDataFiles {
  public:
    virtual ~FollowsDataFiles() = default;
    // The history or the prediction file changed; no writer is at work now.
    virtual void dataFilesChanged() = 0;
};

// Watches the data folder and both data files, and says when either file changed, once the
// writer that changed it has let go of the lock. A writer replaces a file by renaming a new one
// over it, which ends the watch on the old one; the watch is set anew after every change, and a
// slow look at the files' state catches what a watch cannot see (a folder on a network drive).
class DataFileWatcher : public QObject {
    Q_OBJECT
  public:
    explicit DataFileWatcher(std::filesystem::path folder, QObject* parent = nullptr);

    // The files as they are now count as seen (after a change the program made itself and has
    // already shown).
    void acceptCurrentState();

  Q_SIGNALS:
    void changed();

  private:
    struct FileState {
        bool exists = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modifiedNs = 0;
        long long changedNs = 0;
        bool operator==(const FileState&) const = default;
    };
    using FilesState = std::array<FileState, 2>;

    FilesState currentState() const;
    void watchPaths();
    void look();

    std::filesystem::path folder_;
    QFileSystemWatcher watcher_;
    QTimer settle_;  // a burst of events (a write, a rename) is looked at once
    QTimer poll_;
    FilesState seen_{};
};

}  // namespace tevora::ui
