#pragma once

#include <QWidget>

#include "app/printer.h"
#include "store/notice.h"

namespace tevora::ui {

// Shows a core Notice to the user. Windows never open message boxes themselves, so a test can
// record what would have been shown instead of blocking on a modal box.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void show(QWidget* parent, const Notice& notice) = 0;
    // Asks the question's text with はい and いいえ; true for はい.
    virtual bool ask(QWidget* parent, const Notice& question) = 0;
};

// The real thing: a modal box with the notice's icon, title and one OK button.
class DialogMessageSink final : public MessageSink {
  public:
    void show(QWidget* parent, const Notice& notice) override;
    // A question box whose default is いいえ, so Enter alone never replaces anything.
    bool ask(QWidget* parent, const Notice& question) override;
};

// The services every window is handed; created once in main.
struct UiServices {
    MessageSink& messages;
    Printer& printer;
};

// Closes the child window that holds widget (its MDI frame when it has one).
void closeChildWindow(QWidget* widget);

}  // namespace tevora::ui
