#include "app/ui_services.h"

#include <QMdiSubWindow>
#include <QMessageBox>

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
