#pragma once

#include <QDialog>
#include <span>
#include <vector>

#include "record/payouts.h"
#include "store/app_state.h"
#include "ui/ui_services.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tevora::ui {

// dlgpick: the combinations of a prediction as tickets of one kind and number of units for a
// drawing, with their cost shown before they are added to the log.
class TicketPickDialog : public QDialog {
    Q_OBJECT
  public:
    TicketPickDialog(AppState& state, UiServices& services, Game game,
                     std::vector<Digits> combinations, int drawNo, QWidget* parent = nullptr);

  Q_SIGNALS:
    // The tickets went into the log.
    void ticketsAdded();

  private:
    void showCost();
    void addToLog();

    AppState& state_;
    UiServices& services_;
    Game game_;
    std::vector<Digits> combinations_;

    QComboBox* cmbkind_ = nullptr;
    QLineEdit* txtunits_ = nullptr;
    QLineEdit* txtfrom_ = nullptr;
    QLineEdit* txtdraws_ = nullptr;
    QLabel* lblcost_ = nullptr;
    QPushButton* cmdok_ = nullptr;
    QPushButton* cmdcancel_ = nullptr;
};

// Opens the dialog for the combinations, for the drawing typed in drawText; tells the user when
// there are none.
void offerTickets(QWidget* parent, AppState& state, UiServices& services, Game game,
                  const std::vector<Digits>& combinations, const QString& drawText);

// Gives result label lbly(index) of the prediction window the two actions of its context menu
// that open the dialog: mnupick(index) for its own combinations, mnupickall(index) for those
// of every label of its method. labels are all the result labels, drawBox the shown drawing.
void addPickActions(QWidget* window, AppState& state, UiServices& services, int index,
                    std::span<QLabel* const> labels, const QLineEdit* drawBox);

}  // namespace tevora::ui
