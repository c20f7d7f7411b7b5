#include "prediction/prediction_window.h"

#include "app/twips.h"

namespace tevora::ui {

PredictionWindow::PredictionWindow(AppState&, UiServices&, QWidget* parent) : QWidget(parent) {
    setObjectName("frmexp");
    setWindowTitle(QString::fromUtf8("予想 by Tevora"));
    setFixedSize(px(6120), px(5685));
}

}  // namespace tevora::ui
