/*
 * Takes a history lock by tries that never wait, spaced out by a timer, so the event loop keeps
 * running in between. take() answers at once unless the lock is busy; otherwise it stores the
 * request and starts the timer. retry() then repeats the try, and finish() clears the waiting
 * state and calls the stored callback, which also serves as the waiting flag.
 */
#include "ui/writer_lock_wait.h"

#include <QLabel>
#include <QWidget>
#include <chrono>
#include <utility>

#include "ui/controls.h"
#include "ui/look.h"

namespace tevora::ui {

namespace {

constexpr int kStepMs = 50;

HistoryLock tryNow(const std::filesystem::path& folder, LockMode mode) {
    return HistoryLock::take(folder, mode, std::chrono::milliseconds{0});
}

bool busyElsewhere(const HistoryLock& lock) {
    // Only the busy notice is worth waiting out; another failure goes to the caller at once.
    return !lock.held() && lock.failure() && *lock.failure() == lockBusyNotice();
}

}  // namespace

WriterLockWait::WriterLockWait(QWidget* window, QRect lineArea)
    : QObject(window), line_(new QLabel(qtText(kWaitingForWriterText), window)), clock_([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::steady_clock::now().time_since_epoch());
      }) {
    line_->setObjectName("lblwait");
    line_->setFont(uiFont(kGothic, 9));
    line_->setGeometry(lineArea);
    line_->setAlignment(Qt::AlignCenter);
    line_->setWordWrap(true);
    line_->setAutoFillBackground(true);
    setBackground(line_, kLightYellow);
    // It stands over other controls for a moment; clicks go through to them.
    line_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line_->hide();
    step_.setInterval(kStepMs);
    connect(&step_, &QTimer::timeout, this, &WriterLockWait::retry);
}

WriterLockWait::~WriterLockWait() = default;

void WriterLockWait::take(const std::filesystem::path& folder, LockMode mode, Then then) {
    if (waiting()) {
        return;
    }
    HistoryLock lock = tryNow(folder, mode);
    if (!busyElsewhere(lock)) {
        then(std::move(lock));
        return;
    }
    folder_ = folder;
    mode_ = mode;
    then_ = std::move(then);
    busy_ = std::make_unique<BusyCursor>();
    line_->raise();
    line_->show();
    started_ = clock_();
    step_.start();
}

void WriterLockWait::retry() {
    HistoryLock lock = tryNow(folder_, mode_);
    // Past the bound a busy result is handed on too, with its failure.
    if (busyElsewhere(lock) && clock_() - started_ < kLockWait) {
        return;
    }
    finish(std::move(lock));
}

void WriterLockWait::finish(HistoryLock lock) {
    // The timer stops before the callback runs: a message box there runs its own event loop, in
    // which another tick would call retry() again.
    step_.stop();
    line_->hide();
    busy_.reset();
    // The press may show a message box; a new press may start from it.
    const Then then = std::exchange(then_, nullptr);
    then(std::move(lock));
}

}  // namespace tevora::ui
