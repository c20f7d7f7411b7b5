#pragma once

#include <QDialog>
#include <array>

#include "store/app_state.h"
#include "store/draw_facts.h"
#include "ui/ui_services.h"

class QLineEdit;

namespace tevora::ui {

// "配当の入力": the date and the payouts of one stored drawing, as the result lists give them.
class FactsEntryDialog : public QDialog {
    Q_OBJECT
  public:
    FactsEntryDialog(AppState& state, UiServices& services, QWidget* parent = nullptr);

  private:
    // The boxes of the drawing now in txtkai, as kept.
    void fill();
    void save();

    AppState& state_;
    UiServices& services_;
    QLineEdit* txtkai_ = nullptr;
    QLineEdit* txtdate_ = nullptr;
    std::array<QLineEdit*, kPayoutFields> txtpay_{};
};

// Opens the dialog as a modal one over parent; true when anything was saved.
bool showFactsEntry(QWidget* parent, AppState& state, UiServices& services);

}  // namespace tevora::ui
