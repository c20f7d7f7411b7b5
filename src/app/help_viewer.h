#pragma once

#include <QTextBrowser>
#include <filesystem>
#include <optional>

#include "store/notice.h"

namespace tevora::ui {

inline constexpr const char* kHelpFileName = "Tevora.hlp";

// The help file of the working folder (HTML) in a browser window, opened at its contents.
class HelpViewer : public QTextBrowser {
    Q_OBJECT
  public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Loads the help file of folder; a Notice when it is missing or unreadable.
    std::optional<Notice> openContents(const std::filesystem::path& folder);
};

// Opens a link to a help file (a file URL and its section) in a viewer over the widget, a child
// of it, so it can be read while a modal box waits; a missing file is told.
void openHelpLink(QWidget* over, const QString& link);

}  // namespace tevora::ui
