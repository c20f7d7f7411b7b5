/*
 * Reports changes to the store's files, and to the further names passed in, by comparing snapshots
 * of their stat data. File system events start settle_ and poll_ fires by itself; both end in
 * look(), which compares a fresh snapshot with seen_. On a difference it waits until the history
 * lock can be had, renews the watches and emits changed(). A caller that has written files itself
 * calls acceptCurrentState(), so that its own change is not reported back to it.
 */
#include "ui/data_file_watcher.h"

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <string_view>
#include <utility>

#include "store/data_files.h"
#include "store/draw_facts.h"
#include "store/history_lock.h"
#include "store/record_file.h"
#include "store/store_marks.h"

namespace tevora::ui {

namespace {

constexpr int kSettleMs = 100;
constexpr int kPollMs = 700;

long long nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

DataFileWatcher::DataFileWatcher(std::filesystem::path folder, std::vector<std::string> others,
                                 QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
    for (const std::string_view name :
         {kHistoryFileName, kPredictionFileName, kDrawFactsFileName, kStoreMarkFileName}) {
        names_.emplace_back(name);
    }
    // These go after the store's names because look() takes entry 0 for the history file.
    names_.insert(names_.end(), others.begin(), others.end());
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    poll_.setInterval(kPollMs);
    connect(&settle_, &QTimer::timeout, this, &DataFileWatcher::look);
    connect(&poll_, &QTimer::timeout, this, &DataFileWatcher::look);
    // Starting a running timer restarts it, so the look comes 100 ms after the last event of a
    // burst.
    const auto soon = [this] { settle_.start(); };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, soon);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, soon);
    seen_ = currentState();
    watchPaths();
    poll_.start();
}

void DataFileWatcher::acceptCurrentState() {
    seen_ = currentState();
}

DataFileWatcher::FilesState DataFileWatcher::currentState() const {
    FilesState state(names_.size());
    for (std::size_t i = 0; i < state.size(); ++i) {
        struct stat info {};
        // A missing file keeps the default state with exists false, so creating or deleting one
        // counts as a change too.
        if (::stat(resolveDataFile(folder_, names_[i]).c_str(), &info) != 0) {
            continue;
        }
        state[i] = {true,
                    static_cast<unsigned long long>(info.st_dev),
                    static_cast<unsigned long long>(info.st_ino),
                    static_cast<long long>(info.st_size),
                    nanoseconds(info.st_mtim),
                    nanoseconds(info.st_ctim)};
    }
    return state;
}

void DataFileWatcher::watchPaths() {
    // A watch on a replaced file has ended, and a file created since has none yet.
    QStringList wanted = {pathText(folder_)};
    for (const std::string& name : names_) {
        const std::filesystem::path file = resolveDataFile(folder_, name);
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            wanted << pathText(file);
        }
    }
    const QStringList watched = watcher_.files() + watcher_.directories();
    for (const QString& path : wanted) {
        // addPaths skips a path it already watches, so the old watch must go first.
        if (watched.contains(path)) {
            watcher_.removePath(path);
        }
    }
    watcher_.addPaths(wanted);
}

void DataFileWatcher::look() {
    const FilesState now = currentState();
    if (now == seen_) {
        return;
    }
    // A writer at work may not be done: look again once it has let go. (Without a history file
    // there is nothing to wait for, and the lock would create one.)
    if (now[0].exists &&
        !HistoryLock::take(folder_, LockMode::Shared, std::chrono::milliseconds{0}).held()) {
        // seen_ stays as it was, so the next look still finds the difference.
        settle_.start();
        return;
    }
    // Taken anew, since the writer may have gone on between the first snapshot and the lock.
    seen_ = currentState();
    watchPaths();
    Q_EMIT changed();
}

}  // namespace tevora::ui
