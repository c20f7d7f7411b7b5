#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "store/app_state.h"
#include "store/draw_facts.h"
#include "store/draw_record.h"
#include "tickets/balance.h"
#include "tickets/ticket_log.h"
#include "tickets/ticket_view.h"
#include "ui/ui_services.h"
#include "ui/writer_lock_wait.h"

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tevora::ui {

// frmtickets (購入記録): the player's tickets, typed in or taken from the prediction window,
// with their outcomes, and the balance beside what random tickets would have returned.
class TicketsWindow : public QWidget {
    Q_OBJECT
  public:
    TicketsWindow(AppState& state, UiServices& services, QWidget* parent = nullptr);

    // Reads the log and the history anew and shows them; behind another writer it waits without
    // freezing the window and fills the tables once the files are free.
    void reload();

  private:
    QWidget* buildTicketsTab();
    QWidget* buildBalanceTab();
    TicketForm form() const;
    void showCost();
    void add();
    void change();
    void remove();
    void pick();  // the selected row's ticket into the form
    void showBalance();
    void print();

    void showBook(TicketBook book);
    // Makes a change of the log under the writer lock, waited for without freezing the window,
    // then done and the tables read anew.
    void changeLog(const std::function<TicketChange(const HistoryLock&)>& edit,
                   const std::function<void()>& done = {});

    AppState& state_;
    UiServices& services_;
    WriterLockWait* lockWait_ = nullptr;
    bool reloadAgain_ = false;  // asked again while waiting: read once more when done
    TicketLog log_;
    std::vector<DrawRecord> history_;
    DrawFacts facts_;
    Balance balance_;

    QComboBox* cmbgame_ = nullptr;
    QLineEdit* txtnumber_ = nullptr;
    QComboBox* cmbkind_ = nullptr;
    QLineEdit* txtunits_ = nullptr;
    QLineEdit* txtfrom_ = nullptr;
    QLineEdit* txtdraws_ = nullptr;
    QLineEdit* txtnote_ = nullptr;
    QLabel* lblcost_ = nullptr;
    QPushButton* cmdadd_ = nullptr;
    QPushButton* cmdchange_ = nullptr;
    QPushButton* cmddelete_ = nullptr;
    QPushButton* cmdpayout_ = nullptr;
    QPushButton* cmdprt_ = nullptr;
    QTableWidget* tbltickets_ = nullptr;
    QLabel* lblsummary_ = nullptr;
    QComboBox* cmbperiod_ = nullptr;
    QTableWidget* tblbalance_ = nullptr;
    QChartView* chtbalance_ = nullptr;
    std::vector<int> rowTickets_;  // the ticket of each row of tbltickets
};

}  // namespace tevora::ui
