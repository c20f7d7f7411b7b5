/*
 * Shows the history's notice over a window, or keeps it in pending_ until the window's Show event
 * arrives through the event filter.
 */
#include "ui/history_notices.h"

#include <QEvent>

#include "store/history_report.h"

namespace tevora::ui {

HistoryNotices::HistoryNotices(QWidget* window, MessageSink& messages)
    : QObject(window), window_(window), messages_(messages) {
    window_->installEventFilter(this);
}

void HistoryNotices::check(const std::filesystem::path& folder) {
    const std::optional<Notice> notice = historyCountingNotice(folder);
    const bool repeated = notice == last_;
    // An empty result is stored too, so a notice that went away and came back is shown again.
    last_ = notice;
    if (!notice || repeated) {
        return;
    }
    if (window_->isVisible()) {
        messages_.show(window_, *notice);
    } else {
        pending_ = notice;
    }
}

bool HistoryNotices::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show && pending_) {
        // Cleared before showing, so a Show event arriving meanwhile finds nothing to repeat.
        const Notice notice = *pending_;
        pending_.reset();
        messages_.show(window_, notice);
    }
    return false;
}

}  // namespace tevora::ui
