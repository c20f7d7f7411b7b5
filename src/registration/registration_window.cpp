#include "registration/registration_window.h"

#include "app/twips.h"

namespace tevora::ui {

RegistrationWindow::RegistrationWindow(AppState&, UiServices&, QWidget* parent) : QWidget(parent) {
    setObjectName("frmregist");
    setWindowTitle(QString::fromUtf8("当選数字登録 for Tevora"));
    setFixedSize(px(3165), px(2985));
}

}  // namespace tevora::ui
