#pragma once

#include <QWidget>

#include "store/app_state.h"
#include "ui/ui_services.h"

namespace tevora::ui {

// frmver: fixed texts about the program.
class VersionWindow : public QWidget {
    Q_OBJECT
  public:
    VersionWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);
};

}  // namespace tevora::ui
