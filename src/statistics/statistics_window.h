#pragma once

#include <QWidget>

#include "app/ui_services.h"
#include "store/app_state.h"

namespace tevora::ui {

// frmstatistics: placeholder until the window is built.
class StatisticsWindow : public QWidget {
    Q_OBJECT
  public:
    StatisticsWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);
};

}  // namespace tevora::ui
