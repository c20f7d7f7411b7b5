#include "statistics/statistics_window.h"

#include "app/twips.h"

namespace tevora::ui {

StatisticsWindow::StatisticsWindow(AppState&, UiServices&, QWidget* parent) : QWidget(parent) {
    setObjectName("frmstatistics");
    setWindowTitle(QString::fromUtf8("統計 by Tevora"));
    setFixedSize(px(5325), px(7530));
}

}  // namespace tevora::ui
