#pragma once

#include <QDialog>

#include "store/app_state.h"
#include "ui/data_file_watcher.h"
#include "ui/ui_services.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tevora::ui {

// "履歴の点検": the damaged and missing drawings of the history with what is wrong with each, and
// "修復", which mends what the digits allow and shows what it did.
class HistoryCheckDialog : public QDialog, public FollowsDataFiles {
    Q_OBJECT
  public:
    HistoryCheckDialog(AppState& state, UiServices& services, QWidget* parent = nullptr);

    void dataFilesChanged() override { refresh(); }

  private:
    // Reads the history afresh and lists its faults.
    void refresh();
    void repair();

    AppState& state_;
    UiServices& services_;
    QListWidget* lstfaults_ = nullptr;
    QLabel* lblsummary_ = nullptr;
    QPushButton* cmdrepair_ = nullptr;
};

// Opens the check of the history as a modal dialog over parent (the data menu's "履歴の点検…").
void showHistoryCheck(QWidget* parent, AppState& state, UiServices& services);

}  // namespace tevora::ui
