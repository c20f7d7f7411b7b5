/*
 * Runs the ticket window: a form at the top, a table of tickets with their outcomes, and a balance
 * tab with a table and a chart. Every edit goes through changeLog(), which writes the log under
 * the writer lock and then calls reload(). That reads the files under a shared lock and passes
 * them to showBook(), which replaces log_, history_, facts_ and balance_ together and redraws both
 * tabs. The table rows are tied to tickets only through rowTickets_, so the two must be refilled
 * together. Both kinds of lock are awaited through the one lockWait_, so one request at a time can
 * be pending.
 */
#include "tickets/tickets_window.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <functional>
#include <utility>

#include "store/drawings_due.h"
#include "store/numbers.h"
#include "tickets/drawing_sources.h"
#include "tickets/ticket_controls.h"
#include "tickets/tickets_page.h"
#include "ui/controls.h"
#include "ui/facts_entry_dialog.h"
#include "ui/printer.h"
#include "ui/window_printing.h"

namespace tevora::ui {

namespace {

// Common set-up of both tables; each caller adds its own selection mode, since rows are picked in
// the ticket table only.
QTableWidget* tableWidget(QWidget* parent, const char* name) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(qtText(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->setFont(uiFont(kGothic, 9));
    // Tab leaves the table for the next control; the arrows move within it.
    table->setTabKeyNavigation(false);
    return table;
}

// Fills the table; the columns named in amounts hold yen or counts and stand to the right.
void fill(QTableWidget* table, const TicketTable& content, std::initializer_list<int> amounts) {
    // The capture copies the initializer_list but not the numbers it refers to. They live as long
    // as the caller's fill() statement, so the predicate must not be kept beyond this call.
    fillTable(table, content.header, content.rows, [amounts](std::size_t c) {
        return std::find(amounts.begin(), amounts.end(), static_cast<int>(c)) != amounts.end();
    });
    table->resizeRowsToContents();
}

Notice question(std::string text) {
    return Notice{NoticeIcon::None, "確認", std::move(text)};
}

QLabel* caption(const char* text) {
    return new QLabel(qtText(text));
}

}  // namespace

TicketsWindow::TicketsWindow(AppState& state, UiServices& services, QWidget* parent)
    : QWidget(parent), state_(state), services_(services) {
    setObjectName("frmtickets");
    setWindowTitle(qtText("購入記録 by Tevora"));
    setFont(uiFont(kGothic, 10.5));
    resize(px(11000), px(7500));

    auto* layout = new QVBoxLayout(this);
    auto* entry = new QHBoxLayout;
    cmbgame_ = gameBox(this);
    cmbkind_ = playKindBox(this);
    // The boxes get their first text before any signal is connected, so showCost() does not run on
    // a half-built form.
    const auto box = [this](const char* name, int width, const char* text) {
        QLineEdit* edit = addLineBox(this, name);
        edit->setFixedWidth(width);
        edit->setText(qtText(text));
        return edit;
    };
    txtnumber_ = box("txtnumber", 56, "");
    txtnumber_->setMaxLength(4);
    txtunits_ = box("txtunits", 32, "1");
    txtfrom_ = box("txtfrom", 56, "");
    txtdraws_ = box("txtdraws", 32, "1");
    txtnote_ = addLineBox(this, "txtnote");
    entry->addWidget(cmbgame_);
    entry->addWidget(caption("数字"));
    entry->addWidget(txtnumber_);
    entry->addWidget(cmbkind_);
    entry->addWidget(txtunits_);
    entry->addWidget(caption("口  第"));
    entry->addWidget(txtfrom_);
    entry->addWidget(caption("回から"));
    entry->addWidget(txtdraws_);
    entry->addWidget(caption("回  メモ"));
    entry->addWidget(txtnote_, 1);
    layout->addLayout(entry);

    auto* buttons = new QHBoxLayout;
    lblcost_ = new QLabel(this);
    lblcost_->setObjectName("lblcost");
    cmdadd_ = addButton(this, "cmdadd", qtText("追加"));
    cmdchange_ = addButton(this, "cmdchange", qtText("変更"));
    cmddelete_ = addButton(this, "cmddelete", qtText("削除"));
    cmdpayout_ = addButton(this, "cmdpayout", qtText("配当の入力…"));
    cmdprt_ = addButton(this, "cmdprt", qtText("印刷"));
    buttons->addWidget(lblcost_, 1);
    buttons->addWidget(cmdadd_);
    buttons->addWidget(cmdchange_);
    buttons->addWidget(cmddelete_);
    buttons->addWidget(cmdpayout_);
    buttons->addWidget(cmdprt_);
    layout->addLayout(buttons);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("tabtickets");
    // These two calls create tbltickets_, cmbperiod_, tblbalance_ and chtbalance_, so they have to
    // come before the tab order, the later connections and the first reload().
    tabs->addTab(buildTicketsTab(), qtText("券"));
    tabs->addTab(buildBalanceTab(), qtText("収支"));
    layout->addWidget(tabs, 1);

    // Connected only now that all seven fields exist, because form() reads every one of them
    // whichever was edited.
    for (QLineEdit* edit : {txtnumber_, txtunits_, txtfrom_, txtdraws_, txtnote_}) {
        connect(edit, &QLineEdit::textChanged, this, &TicketsWindow::showCost);
    }
    for (QComboBox* combo : {cmbgame_, cmbkind_}) {
        connect(combo, &QComboBox::currentIndexChanged, this, &TicketsWindow::showCost);
    }
    connect(cmdadd_, &QPushButton::clicked, this, &TicketsWindow::add);
    connect(cmdchange_, &QPushButton::clicked, this, &TicketsWindow::change);
    connect(cmddelete_, &QPushButton::clicked, this, &TicketsWindow::remove);
    connect(cmdpayout_, &QPushButton::clicked, this, [this] {
        // The amounts marked "理論" become real ones once their payouts are in.
        if (showFactsEntry(this, state_, services_)) {
            reload();
        }
    });
    connect(cmdprt_, &QPushButton::clicked, this, &TicketsWindow::print);
    // Reading order; the combo boxes were made before the boxes beside them.
    QWidget* const order[] = {cmbgame_, txtnumber_,  cmbkind_,   txtunits_,   txtfrom_,   txtdraws_,
                              txtnote_, cmdadd_,     cmdchange_, cmddelete_,  cmdpayout_, cmdprt_,
                              tabs,     tbltickets_, cmbperiod_, tblbalance_, chtbalance_};
    // Links each widget to the one before it, so the 17 entries make 16 pairs. A new control has
    // to be put into the array at its place in the reading order.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    setFocusProxy(cmbgame_);
    // Has to exist before reload(), which asks it at once whether a wait is going on.
    lockWait_ = new WriterLockWait(this, QRect(8, 8, 420, 24));
    connect(tbltickets_, &QTableWidget::itemSelectionChanged, this, &TicketsWindow::pick);
    connect(cmbperiod_, &QComboBox::currentIndexChanged, this, &TicketsWindow::showBalance);
    reload();
    // The next drawing to come is the one a player buys for.
    if (txtfrom_->text().isEmpty()) {
        const int next =
            drawingsDue(facts_, static_cast<int>(history_.size()), state_.now()).nextDraw;
        // Capped at kMaxDrawNo, the highest number offered here even if the next drawing lies
        // beyond it.
        txtfrom_->setText(QString::number(std::min(kMaxDrawNo, next)));
    }
    showCost();
}

QWidget* TicketsWindow::buildTicketsTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    tbltickets_ = tableWidget(page, "tbltickets");
    // Whole rows are selected because a ticket is identified by its row. Several may be selected
    // at once for remove(), while change() and pick() use only the first range.
    tbltickets_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbltickets_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(tbltickets_);
    return page;
}

QWidget* TicketsWindow::buildBalanceTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lblsummary_ = new QLabel(page);
    lblsummary_->setObjectName("lblsummary");
    lblsummary_->setWordWrap(true);
    lblsummary_->setFont(uiFont(kGothic, 9));
    layout->addWidget(lblsummary_);
    cmbperiod_ = new QComboBox(page);
    cmbperiod_->setObjectName("cmbperiod");
    // The order matters: showBalance() and print() take index 0 as months, 1 as years and anything
    // else as single drawings.
    cmbperiod_->addItems({qtText("月ごと"), qtText("年ごと"), qtText("回ごと")});
    auto* row = new QHBoxLayout;
    row->addWidget(cmbperiod_);
    row->addStretch(1);
    layout->addLayout(row);
    // The player drags the line between the table and the chart.
    auto* split = new QSplitter(Qt::Vertical, page);
    tblbalance_ = tableWidget(split, "tblbalance");
    tblbalance_->setSelectionMode(QAbstractItemView::NoSelection);
    // The view takes ownership of the chart. The chart itself stays for the life of the window,
    // and showBalanceChart() only swaps its series and axes.
    chtbalance_ = new QChartView(new QChart, split);
    chtbalance_->setObjectName("chtbalance");
    chtbalance_->setRenderHint(QPainter::Antialiasing);
    chtbalance_->setMinimumHeight(240);
    chtbalance_->chart()->legend()->setAlignment(Qt::AlignBottom);
    split->addWidget(tblbalance_);
    split->addWidget(chtbalance_);
    // The indices follow the order of the addWidget() calls above: of any spare height the table
    // gets one part and the chart two.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    auto* chartNote = new QLabel(balanceChartNote(), page);
    chartNote->setObjectName("lblchartnote");
    chartNote->setWordWrap(true);
    chartNote->setFont(uiFont(kGothic, 9));
    layout->addWidget(chartNote);
    return page;
}

void TicketsWindow::reload() {
    // Requests made during a wait are merged into one flag: three calls lead to a single further
    // reading, not three.
    if (lockWait_->waiting()) {
        reloadAgain_ = true;
        return;
    }
    lockWait_->take(state_.dataFolder, LockMode::Shared, [this](HistoryLock lock) {
        if (!lock.held()) {
            services_.messages.show(this, lock.failure().value_or(lockBusyNotice()));
            return;
        }
        // Read under the share just had, so that the reading never waits in the window.
        TicketBook book = readTicketBook(state_.dataFolder, lock);
        // The share is given up before showBook(), which may open a message and hold the files
        // from other writers for as long as it stays open.
        lock = HistoryLock();
        showBook(std::move(book));
        // The flag is cleared before the new reading starts, so that a request arriving during
        // that one can set it again.
        if (std::exchange(reloadAgain_, false)) {
            reload();
        }
    });
}

void TicketsWindow::showBook(TicketBook book) {
    // A failure is reported but does not stop the display: whatever the book holds still replaces
    // the old data.
    if (book.failure) {
        services_.messages.show(this, *book.failure);
    }
    log_ = std::move(book.log);
    history_ = std::move(book.history);
    facts_ = std::move(book.facts);
    // The balance is worked out from the members just moved into place, so it has to come after
    // all three assignments.
    balance_ = balanceOf(log_.tickets, drawingSources(history_, facts_));
    const TicketTable table = ticketTable(balance_.outcomes);
    rowTickets_ = table.ticketIds;
    // Refilling the table can change its selection, which would make pick() overwrite what the
    // player is typing. The blocker holds until the end of the function.
    const QSignalBlocker quiet(tbltickets_);
    fill(tbltickets_, table, {5, 6, 8});
    showBalance();
}

TicketForm TicketsWindow::form() const {
    TicketForm form;
    // pick() uses the reverse mapping, so the entries of the game box have to stay in the order
    // N3, N4.
    form.game = cmbgame_->currentIndex() == 1 ? Game::N4 : Game::N3;
    form.kind = chosenPlayKind(cmbkind_);
    form.number = txtnumber_->text().toStdString();
    form.units = txtunits_->text().toStdString();
    form.firstDraw = txtfrom_->text().toStdString();
    form.draws = txtdraws_->text().toStdString();
    form.note = txtnote_->text().toStdString();
    return form;
}

void TicketsWindow::showCost() {
    // A form that is not yet a ticket just leaves the label empty. The refusal is shown only by
    // add() and change(), so typing brings up no messages.
    const TicketFormReading reading = readTicketForm(form());
    lblcost_->setText(reading.ticket ? qtText("金額: " + reading.costText) : QString());
}

void TicketsWindow::add() {
    const TicketFormReading reading = readTicketForm(form());
    if (reading.refusal) {
        services_.messages.show(this, *reading.refusal);
        return;
    }
    const Ticket ticket = *reading.ticket;
    // The ticket is captured by value, because the edit may run after this function has returned.
    // The number and note are cleared only once the log has been written; game, kind, units and
    // drawings stay for the next ticket.
    changeLog(
        [this, ticket](const HistoryLock& lock) {
            return addTickets(state_.dataFolder, lock, {ticket});
        },
        [this] {
            txtnumber_->clear();
            txtnote_->clear();
        });
}

void TicketsWindow::changeLog(const std::function<TicketChange(const HistoryLock&)>& edit,
                              const std::function<void()>& done) {
    // A second press is dropped, not queued; otherwise an impatient double click on the add button
    // could enter the ticket twice.
    if (lockWait_->waiting()) {
        return;  // the press before this one is still waiting to be carried out
    }
    lockWait_->take(state_.dataFolder, [this, edit, done](HistoryLock lock) {
        if (!lock.held()) {
            services_.messages.show(this, lock.failure().value_or(lockBusyNotice()));
            return;
        }
        const TicketChange change = edit(lock);
        // The writer lock is released before any message and before reload(), which asks for a
        // share of the same lock.
        lock = HistoryLock();
        // On failure neither done nor reload() runs, so the form keeps what was typed and can be
        // sent again.
        if (change.failure) {
            services_.messages.show(this, *change.failure);
            return;
        }
        if (done) {
            done();
        }
        reload();
    });
}

void TicketsWindow::change() {
    const QList<QTableWidgetSelectionRange> selected = tbltickets_->selectedRanges();
    if (selected.isEmpty()) {
        services_.messages.show(this, caution("変更する券を一覧で選んで下さい。"));
        return;
    }
    // The table has one row per ticket and drawing, so any row of a ticket leads to the same id.
    // With several ranges selected, the first one's top row decides.
    const int id = rowTickets_[static_cast<std::size_t>(selected.front().topRow())];
    TicketFormReading reading = readTicketForm(form());
    if (reading.refusal) {
        services_.messages.show(this, *reading.refusal);
        return;
    }
    // The form has no field for the id, so it is set here to tell replaceTicket() which ticket to
    // overwrite.
    reading.ticket->id = id;
    if (!services_.messages.ask(this,
                                question("番号" + decimalText(id) + "の券を書き換えますか？"))) {
        return;
    }
    const Ticket ticket = *reading.ticket;
    changeLog([this, ticket](const HistoryLock& lock) {
        return replaceTicket(state_.dataFolder, lock, ticket);
    });
}

void TicketsWindow::remove() {
    std::vector<int> ids;
    // A ticket running over several drawings fills several rows, so ids are collected without
    // repeats: three rows of ticket 4 and one of ticket 5 give 4 and 5. Selecting just one of its
    // rows still deletes the whole ticket.
    for (const QTableWidgetSelectionRange& range : tbltickets_->selectedRanges()) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            const int id = rowTickets_[static_cast<std::size_t>(row)];
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(id);
            }
        }
    }
    if (ids.empty()) {
        services_.messages.show(this, caution("削除する券を一覧で選んで下さい。"));
        return;
    }
    std::string which;
    for (int id : ids) {
        which += (which.empty() ? "" : "、") + decimalText(id);
    }
    if (!services_.messages.ask(
            this, question("番号" + which + "の券を削除しますか？（継続の回もすべて消えます）"))) {
        return;
    }
    changeLog([this, ids](const HistoryLock& lock) {
        return removeTickets(state_.dataFolder, lock, ids);
    });
}

void TicketsWindow::pick() {
    const QList<QTableWidgetSelectionRange> selected = tbltickets_->selectedRanges();
    // Losing the selection leaves the form as it is, so typed text is not wiped.
    if (selected.isEmpty()) {
        return;
    }
    const Ticket* ticket =
        log_.find(rowTickets_[static_cast<std::size_t>(selected.front().topRow())]);
    if (ticket == nullptr) {
        return;
    }
    cmbgame_->setCurrentIndex(ticket->game == Game::N4 ? 1 : 0);
    // The value of the enum serves as the index, so the kind box has to list its entries in the
    // order of PlayKind.
    cmbkind_->setCurrentIndex(static_cast<int>(ticket->kind));
    txtnumber_->setText(qtText(ticket->number));
    txtunits_->setText(QString::number(ticket->units));
    txtfrom_->setText(QString::number(ticket->firstDraw));
    txtdraws_->setText(QString::number(ticket->draws));
    txtnote_->setText(qtText(ticket->note));
}

void TicketsWindow::showBalance() {
    QString summary;
    for (const std::string& line : balanceSummary(balance_)) {
        summary += (summary.isEmpty() ? "" : "\n") + qtText(line);
    }
    lblsummary_->setText(summary);
    const int period = cmbperiod_->currentIndex();
    // All three branches are members of balance_, so the reference binds without a copy. The
    // period affects this table only; the summary and chart come out the same for each choice.
    const std::vector<BalanceRow>& rows = period == 0   ? balance_.months
                                          : period == 1 ? balance_.years
                                                        : balance_.drawings;
    fill(tblbalance_, balanceTable(rows), {1, 2, 3, 4, 5, 6});
    showBalanceChart(*chtbalance_->chart(), balance_.cumulative);
}

void TicketsWindow::print() {
    // Built from balance_ and not read back from the widgets, apart from the chosen period. The
    // same content serves the page count and every page, as the page split requires.
    TicketsPageContent content;
    content.summary = balanceSummary(balance_);
    content.periodCaption = cmbperiod_->currentText().toStdString();
    const int period = cmbperiod_->currentIndex();
    content.balance = balanceTable(period == 0   ? balance_.months
                                   : period == 1 ? balance_.years
                                                 : balance_.drawings);
    content.cumulative = balance_.cumulative;
    content.tickets = ticketTable(balance_.outcomes);
    const auto notice = printPages(
        services_.printer, this, ticketsPageCount(content),
        [&content](QPainter& painter, const QRectF& page, int index) {
            paintTicketsPage(painter, page, index, content);
        },
        pathInFolder(state_.dataFolder, qtText("購入記録.pdf")));
    if (notice) {
        services_.messages.show(this, *notice);
    }
}

}  // namespace tevora::ui
