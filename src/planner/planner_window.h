#pragma once

#include <QWidget>
#include <array>

#include "payouts/payout_model.h"
#include "planner/planner_view.h"
#include "store/app_state.h"
#include "ui/data_file_watcher.h"
#include "ui/ui_services.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tevora::ui {

// frmplan (買い目の計画): a set of numbers, typed, taken from the predictions or chosen by
// filters, with its exact chance of any win, cost and expected return at modelled payouts;
// added to 購入記録 in one step.
class PlannerWindow : public QWidget, public FollowsDataFiles {
    Q_OBJECT
  public:
    PlannerWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);

    // Reads the facts anew and plans again.
    void reload();
    void dataFilesChanged() override { reload(); }

  Q_SIGNALS:
    // The set went into the ticket log.
    void ticketsAdded();

  private:
    PlannerForm form() const;
    void plan(bool tell);
    void useSource(PlanSource source);
    void addToLog();

    AppState& state_;
    UiServices& services_;
    PayoutModelCache models_;
    DrawFacts facts_;
    PlanSource source_ = PlanSource::Typed;
    PlannerView view_;

    QComboBox* cmbgame_ = nullptr;
    QComboBox* cmbkind_ = nullptr;
    QLineEdit* txtkai_ = nullptr;
    QLineEdit* txtunits_ = nullptr;
    QLineEdit* txtnumbers_ = nullptr;
    QPushButton* cmdtyped_ = nullptr;
    QPushButton* cmdcandidates_ = nullptr;
    std::array<QLineEdit*, 4> txtcol_{};
    QLineEdit* txtsumlow_ = nullptr;
    QLineEdit* txtsumhigh_ = nullptr;
    QComboBox* cmbshape_ = nullptr;
    QCheckBox* chkdate_ = nullptr;
    QLineEdit* txtrecent_ = nullptr;
    QPushButton* cmdfilter_ = nullptr;
    QCheckBox* chkpayout_ = nullptr;
    QTableWidget* tblplan_ = nullptr;
    QLabel* lblsummary_ = nullptr;
    QLabel* lblnote_ = nullptr;
    QPushButton* cmdadd_ = nullptr;
};

}  // namespace tevora::ui
