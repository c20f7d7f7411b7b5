#pragma once

#include <QDialog>
#include <vector>

#include "registration/catch_up.h"
#include "store/app_state.h"
#include "ui/ui_services.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tevora::ui {

// frmbatch, まとめて登録: a row for each drawing drawn but not registered, typed in or filled from
// pasted result text, registered together with one press.
class CatchUpDialog : public QDialog {
    Q_OBJECT
  public:
    CatchUpDialog(AppState& state, UiServices& services, QWidget* parent = nullptr);

  Q_SIGNALS:
    // The rows went into the history.
    void historyWritten();

  private:
    struct RowBoxes {
        QLineEdit* n3;
        QLineEdit* n4;
        QLabel* check;
    };
    void checkRow(std::size_t i);
    void readPaste();
    void registerRows();
    std::vector<CatchUpRow> typedRows() const;

    AppState& state_;
    UiServices& services_;
    std::vector<CatchUpRow> rows_;
    std::vector<RowBoxes> boxes_;
    QPlainTextEdit* txtpaste_;
    QPlainTextEdit* txtpasted_;
};

// Opens the view on the drawings due now, over parent.
CatchUpDialog* openCatchUp(AppState& state, UiServices& services, QWidget* parent);

}  // namespace tevora::ui
