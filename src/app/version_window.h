#pragma once

#include <QWidget>

#include "app/ui_services.h"
#include "store/app_state.h"

namespace tevora::ui {

// frmver: fixed texts about the program.
class VersionWindow : public QWidget {
    Q_OBJECT
  public:
    VersionWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);
};

}  // namespace tevora::ui
