#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "store/history_lock.h"
#include "ui/busy_cursor.h"

class QLabel;
class QWidget;

namespace tevora::ui {

inline constexpr const char* kWaitingForWriterText = "ほかの Tevora の書き込みを待っています…";

// Takes the lock for a press without freezing its window: the writer lock, or the reader's for a
// press that only reads. When another writer holds the lock, the window shows the busy pointer and
// a short line and goes on painting and taking clicks, while the lock is tried again in small steps
// until the usual bound has passed.
class WriterLockWait : public QObject {
    Q_OBJECT
  public:
    // The line is shown in the window at lineArea (in the window's pixels), in two lines where
    // one is too long.
    WriterLockWait(QWidget* window, QRect lineArea);
    ~WriterLockWait() override;

    using Then = std::function<void(HistoryLock)>;
    // Hands then the lock, held, or not held with its failure once waiting is over; then lets go
    // of it before it shows a message. A press while one is still waiting is ignored: the first
    // one is carried out.
    void take(const std::filesystem::path& folder, Then then) {
        take(folder, LockMode::Exclusive, std::move(then));
    }
    // The same for the lock in mode: a reader waits the same way behind another writer.
    void take(const std::filesystem::path& folder, LockMode mode, Then then);
    bool waiting() const { return then_ != nullptr; }

    // The time the bound is counted in, from any start; a test hands in its own to pass the bound
    // at once.
    using Clock = std::function<std::chrono::milliseconds()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }

  private:
    void retry();
    void finish(HistoryLock lock);

    QLabel* line_;
    QTimer step_;
    Clock clock_;
    std::chrono::milliseconds started_{0};
    std::filesystem::path folder_;
    LockMode mode_ = LockMode::Exclusive;
    Then then_;
    std::unique_ptr<BusyCursor> busy_;
};

}  // namespace tevora::ui
