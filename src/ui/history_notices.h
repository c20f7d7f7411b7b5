#pragma once

#include <QObject>
#include <QWidget>
#include <filesystem>
#include <optional>

#include "store/notice.h"
#include "ui/ui_services.h"

namespace tevora::ui {

// The "注意" the registration window gives for a history beyond its slots or with a damaged
// drawing, and one for missing drawings, for a window that counts over the history: once the
// window shows, then again only when the history's state changed.
class HistoryNotices : public QObject {
  public:
    HistoryNotices(QWidget* window, MessageSink& messages);

    void check(const std::filesystem::path& folder);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    MessageSink& messages_;
    std::optional<Notice> last_;
    std::optional<Notice> pending_;  // found before the window showed
};

}  // namespace tevora::ui
