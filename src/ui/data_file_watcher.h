#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace tevora::ui {

// A window that shows the data files and brings itself up to date when another program (or
// another window) has changed them.
class FollowsDataFiles {
  public:
    virtual ~FollowsDataFiles() = default;
    // A file of the data folder changed; no writer is at work now.
    virtual void dataFilesChanged() = 0;
};

// Watches the data folder and every file of it (the two data files, the facts, the marks and the
// ticket log), and says when one changed, once the writer that changed it has let go of the lock. A
// writer replaces a file by renaming a new one over it, which ends the watch on the old one; the
// watch is set anew after every change, and a slow look at the files' state catches what a watch
// cannot see (a folder on a network drive).
class DataFileWatcher : public QObject {
    Q_OBJECT
  public:
    // Besides the files of the store, the folder's files named in others (a feature's own).
    DataFileWatcher(std::filesystem::path folder, std::vector<std::string> others,
                    QObject* parent = nullptr);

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
    using FilesState = std::vector<FileState>;

    FilesState currentState() const;
    void watchPaths();
    void look();

    std::filesystem::path folder_;
    std::vector<std::string> names_;  // the history first: whether there is a lock to wait for
    QFileSystemWatcher watcher_;
    QTimer settle_;  // a burst of events (a write, a rename) is looked at once
    QTimer poll_;
    FilesState seen_{};
};

}  // namespace tevora::ui
