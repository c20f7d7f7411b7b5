#pragma once

#include <QWidget>

#include "app/ui_services.h"
#include "store/app_state.h"

namespace tevora::ui {

// frmregist: placeholder until the window is built.
class RegistrationWindow : public QWidget {
    Q_OBJECT
  public:
    RegistrationWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);
};

}  // namespace tevora::ui
