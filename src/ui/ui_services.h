#pragma once

#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "store/app_state.h"
#include "store/notice.h"
#include "ui/printer.h"

class QLabel;
class QLineEdit;

namespace tevora::ui {

struct UiServices;

// The saved predictions' record as the 予想 window shows it in its tooltip, and how many
// drawings the history read for it held.
struct SavedPredictionsTip {
    std::string text;
    int drawings = 0;
};

// What one feature's window borrows from another. The shell lends them, so that the features
// need not know each other; a window without them goes without.
struct FeatureLinks {
    // Read only when the files are free at once; empty otherwise.
    std::function<std::optional<SavedPredictionsTip>(const std::filesystem::path& folder)>
        savedPredictionsTip;
    // Gives result label lbly(index) of the 予想 window the context menu that makes tickets of
    // its combinations; labels are all the result labels, drawBox the shown drawing.
    std::function<void(QWidget* window, AppState& state, UiServices& services, int index,
                       std::span<QLabel* const> labels, const QLineEdit* drawBox)>
        addTicketActions;
};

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

// The modal dialogs of the data exchange. Windows never open them themselves, so a test can
// answer them in advance instead of blocking.
class DataDialogs {
  public:
    virtual ~DataDialogs() = default;
    // The files chosen to open (one or more), or none when the user cancels.
    virtual QStringList openFileNames(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter) = 0;
    // The file to write, or empty when the user cancels.
    virtual QString saveFileName(QWidget* parent, const QString& caption,
                                 const QString& suggestedPath, const QString& filter) = 0;
    // The index of the option chosen, or -1 when the dialog is closed without a choice. A rich
    // text may link to the help file (file URL with its section), which opens over the dialog.
    virtual int choose(QWidget* parent, const QString& title, const QString& text,
                       const QStringList& options) = 0;
    // A "注意" with its reasons in a list that scrolls.
    virtual void showProblems(QWidget* parent, const QString& text, const QStringList& lines) = 0;
};

// The real thing: Qt's file dialogs and plain modal boxes.
class SystemDataDialogs final : public DataDialogs {
  public:
    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                         const QString& filter) override;
    int choose(QWidget* parent, const QString& title, const QString& text,
               const QStringList& options) override;
    void showProblems(QWidget* parent, const QString& text, const QStringList& lines) override;

    // Follows a link of a box's rich text, over the box (the program opens its help); without
    // it a link does nothing.
    std::function<void(QWidget* over, const QString& link)> openLink;
};

// Qt's modal save dialog, which asks before overwriting; suffix is added to a bare name. Empty
// when the user cancels.
QString askSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                        const QString& filter, const QString& suffix);

// The services every window is handed; created once in main.
struct UiServices {
    MessageSink& messages;
    Printer& printer;
    DataDialogs& dialogs;
    // The history shipped with the program, offered at the first start; empty when not found.
    std::filesystem::path bundledHistory;
    FeatureLinks links;
};

// Closes the child window that holds widget (its MDI frame when it has one).
void closeChildWindow(QWidget* widget);

}  // namespace tevora::ui
