/*
 * Puts notices, questions, file choices and problem lists before the user as modal Qt dialogs.
 * Each dialog lives on the stack of its function, blocks in exec and is read afterwards, so a
 * cancelled one turns into an empty name or list, a false or a -1. The save dialogs for CSV and
 * PDF share askSaveFileName and differ in the suffix they pass. closeChildWindow stands apart and
 * closes the window around a given widget.
 */
#include "ui/ui_services.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include "ui/controls.h"
#include "ui/desktop_setup.h"

namespace tevora::ui {

void DialogMessageSink::show(QWidget* parent, const Notice& notice) {
    QMessageBox box(parent);
    switch (notice.icon) {
        case NoticeIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case NoticeIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case NoticeIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
    }
    box.setWindowTitle(qtText(notice.title));
    box.setText(qtText(notice.text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// The buttons are added by hand to carry Japanese texts, and the answer is found by comparing the
// clicked button, since exec's return value is not meaningful for custom buttons.
bool DialogMessageSink::ask(QWidget* parent, const Notice& question) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(qtText(question.title));
    box.setText(qtText(question.text));
    QPushButton* yes = box.addButton(qtText("はい"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(qtText("いいえ"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // Esc and the close box count as いいえ, so true comes back for a click on はい alone.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QStringList SystemDataDialogs::openFileNames(QWidget* parent, const QString& caption,
                                             const QString& folder, const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    // Lets the user pick several files, all of which must exist.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    showFileFiguresInJapanese(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

QString askSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                        const QString& filter, const QString& suffix) {
    QFileDialog dialog(parent, caption, suggestedPath, filter);
    showFileFiguresInJapanese(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // With the suffix csv, a typed "data" becomes "data.csv", while a name that has an extension
    // keeps it.
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString SystemDataDialogs::saveFileName(QWidget* parent, const QString& caption,
                                        const QString& suggestedPath, const QString& filter) {
    return askSaveFileName(parent, caption, suggestedPath, filter, "csv");
}

int SystemDataDialogs::choose(QWidget* parent, const QString& title, const QString& text,
                              const QStringList& options) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(title);
    box.setText(text);
    // Plain text skips this block and keeps the box's default handling.
    if (Qt::mightBeRichText(text)) {
        box.setTextFormat(Qt::RichText);
        // Qt's internal name for the label that holds the box's text; QMessageBox offers no public
        // way to reach it.
        if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) {
            // While external links are on, the label opens them itself and does not emit
            // linkActivated, so the handler below would not run.
            label->setOpenExternalLinks(false);
            label->setTextInteractionFlags(Qt::TextBrowserInteraction);
            // The box is the connection's context, so the handler goes with it and the captured
            // reference cannot outlive it.
            QObject::connect(label, &QLabel::linkActivated, &box,
                             [this, &box](const QString& link) {
                                 // Calling an empty std::function would throw.
                                 if (openLink) {
                                     openLink(&box, link);
                                 }
                             });
        }
    }
    // Kept in the order of options, so that a button's position here is the index returned.
    QList<QAbstractButton*> buttons;
    for (const QString& option : options) {
        buttons.push_back(box.addButton(option, QMessageBox::AcceptRole));
    }
    // Esc and the close box answer "no choice".
    QPushButton* none = box.addButton(QMessageBox::Cancel);
    // Stays the escape button though unseen. With two or more accept buttons Qt cannot pick one
    // for Esc by itself, and the box would ignore the key.
    none->hide();
    box.setEscapeButton(none);
    box.exec();
    // With two options the second button gives 1; the hidden cancel button is not in the list, so
    // indexOf gives -1.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

void SystemDataDialogs::showProblems(QWidget* parent, const QString& text,
                                     const QStringList& lines) {
    QDialog dialog(parent);
    dialog.setWindowTitle(qtText("注意"));
    // The layout belongs to the dialog, and widgets added to it become the dialog's children, so
    // all the objects made with new here are freed when the dialog leaves scope.
    auto* layout = new QVBoxLayout(&dialog);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* message = new QLabel(text);
    message->setWordWrap(true);
    top->addWidget(message, 1);
    layout->addLayout(top);
    auto* list = new QPlainTextEdit(lines.join('\n'));
    list->setObjectName("problemList");
    list->setReadOnly(true);
    // Each problem stays on one line and a long one scrolls sideways.
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setMinimumSize(560, 220);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    // The button box merely signals; without this connection OK would not close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

// Climbs from the widget itself through its parents to the nearest MDI frame and closes that;
// without one it closes the top-level window. The widget must not be null, because the fallback
// uses it.
void closeChildWindow(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
            frame->close();
            return;
        }
    }
    widget->window()->close();
}

}  // namespace tevora::ui
