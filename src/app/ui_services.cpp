/*
 * Shows notices and yes-or-no questions as modal boxes, each call blocking until the user answers,
 * and closes the window around a given widget.
 */
#include "app/ui_services.h"

#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>

#include "app/controls.h"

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

bool DialogMessageSink::ask(QWidget* parent, const Notice& question) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(qtText(question.title));
    box.setText(qtText(question.text));
    QPushButton* yes = box.addButton(qtText("はい"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(qtText("いいえ"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // Escape, or closing the box, counts as いいえ, so ask returns true only for a click on はい.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// Climbs from widget itself through its parents to the nearest MDI frame and closes that; without
// one, the top-level window closes. widget must not be null, as the last line reads it.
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
