#pragma once

#include <QWidget>

#include "app/ui_services.h"
#include "store/app_state.h"

namespace tevora::ui {

// frmexp: placeholder until the window is built.
class PredictionWindow : public QWidget {
    Q_OBJECT
  public:
    PredictionWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);
};

}  // namespace tevora::ui
