#include "app/main_window.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "analysis/analysis_window.h"
#include "app/catch_up_dialog.h"
#include "app/history_check_dialog.h"
#include "app/history_exchange.h"
#include "app/version_window.h"
#include "exchange/exchange_io.h"
#include "planner/planner_window.h"
#include "prediction/prediction_window.h"
#include "record/record_window.h"
#include "registration/registration_window.h"
#include "statistics/statistics_window.h"
#include "store/drawings_due.h"
#include "tickets/balance.h"
#include "tickets/drawing_sources.h"
#include "tickets/ticket_log.h"
#include "tickets/tickets_window.h"
#include "ui/controls.h"
#include "ui/facts_entry_dialog.h"
#include "ui/follows_clock.h"
#include "version.h"

namespace tevora::ui {

namespace {

// The size a resizable window opened at, kept on its frame.
constexpr const char* kOpeningSize = "tevoraOpeningSize";

QAction* addCommand(QMenuBar* bar, const char* name, const char* caption) {
    QAction* action = bar->addAction(qtText(caption));
    action->setObjectName(qtText(name));
    return action;
}

QAction* addItem(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(qtText(caption));
    action->setObjectName(qtText(name));
    return action;
}

}  // namespace

MainWindow::MainWindow(AppState& state, UiServices& services, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      services_(services),
      area_(new QMdiArea(this)),
      watcher_(new DataFileWatcher(state.dataFolder, {std::string(kTicketLogFileName)}, this)),
      winWatch_(std::make_unique<WinWatch>()),
      recordMemory_(std::make_shared<BacktestMemory>()) {
    setObjectName("MDITevora");
    setWindowTitle(QString("Tevora Ver ") + kVersion);
    setGeometry(px(1230), px(1755), px(11325), px(9165));
    area_->setObjectName("mdiArea");
    area_->setBackground(kDarkGreen);
    // Child windows that a smaller main window or tiling leaves outside can be scrolled to.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    // Where the history stands against the calendar: the drawings drawn but not registered, and
    // the next one. It follows the files and, once a minute, the clock (drawn at 18:30), as do the
    // windows that name a drawing planned or drawn.
    lbldue_ = new QLabel(this);
    lbldue_->setObjectName("lbldue");
    lbldue_->setFont(uiFont(kGothic, 9));
    statusBar()->addWidget(lbldue_, 1);
    statusBar()->setSizeGripEnabled(false);
    auto* minute = new QTimer(this);
    minute->setObjectName("tmrdue");
    connect(minute, &QTimer::timeout, this, [this] {
        showDrawingsDue();
        for (QWidget* widget : findChildren<QWidget*>()) {
            if (auto* follower = dynamic_cast<FollowsClock*>(widget)) {
                follower->minutePassed();
            }
        }
    });
    minute->start(60 * 1000);

    QMenuBar* bar = menuBar();
    connect(addCommand(bar, "mnu1", "当選数字登録"), &QAction::triggered, this,
            &MainWindow::openRegistration);
    connect(addCommand(bar, "mnu2", "予想"), &QAction::triggered, this,
            &MainWindow::openPrediction);
    connect(addCommand(bar, "mnu3", "統計情報"), &QAction::triggered, this,
            &MainWindow::openStatistics);
    connect(addCommand(bar, "mnuanalysis", "分析"), &QAction::triggered, this,
            &MainWindow::openAnalysis);

    connect(addCommand(bar, "mnurecord", "成績"), &QAction::triggered, this,
            &MainWindow::openRecord);
    connect(addCommand(bar, "mnutickets", "購入記録"), &QAction::triggered, this,
            &MainWindow::openTickets);
    connect(addCommand(bar, "mnuplan", "買い目の計画"), &QAction::triggered, this,
            &MainWindow::openPlanner);

    QMenu* data = bar->addMenu(qtText("ﾃﾞｰﾀ"));
    data->setObjectName("mnuData");
    connect(addItem(data, "mnuImport", "履歴の取り込み…"), &QAction::triggered, this,
            &MainWindow::importHistory);
    connect(addItem(data, "mnuExport", "履歴の書き出し…"), &QAction::triggered, this,
            &MainWindow::exportHistory);
    connect(addItem(data, "mnuCheck", "履歴の点検…"), &QAction::triggered, this,
            [this] { showHistoryCheck(this, state_, services_); });
    connect(addItem(data, "mnuBackup", "バックアップの作成…"), &QAction::triggered, this,
            [this] { backupToFile(this, state_, services_); });
    connect(addItem(data, "mnuRestore", "バックアップから復元…"), &QAction::triggered, this,
            [this] {
                if (restoreFromFile(this, state_, services_)) {
                    Q_EMIT historyChanged();
                }
            });
    connect(addItem(data, "mnuPayout", "配当の入力…"), &QAction::triggered, this, [this] {
        if (showFactsEntry(this, state_, services_)) {
            Q_EMIT historyChanged();
        }
    });
    connect(addItem(data, "mnuFacts", "付属の抽選日・配当の取り込み"), &QAction::triggered, this,
            [this] {
                if (importBundledFactsFromMenu(this, state_, services_)) {
                    Q_EMIT historyChanged();
                }
            });

    QMenu* window = bar->addMenu(qtText("ｳｨﾝﾄﾞｳ"));
    window->setObjectName("mnuWindow");
    connect(addItem(window, "mnuCscade", "重ねて表示"), &QAction::triggered, this,
            &MainWindow::cascade);
    connect(addItem(window, "mnuTile", "並べて表示"), &QAction::triggered, this,
            &MainWindow::tileVertically);

    QMenu* help = bar->addMenu(qtText("ﾍﾙﾌﾟ"));
    help->setObjectName("mnuhelp");
    connect(addItem(help, "mnuhelp1", "Tevora ﾍﾙﾌﾟ"), &QAction::triggered, this,
            &MainWindow::openHelp);
    help->addSeparator()->setObjectName("mnukubun1");
    connect(addItem(help, "mnuhelp2", "ﾊﾞｰｼﾞｮﾝ情報"), &QAction::triggered, this,
            &MainWindow::openVersion);

    connect(addCommand(bar, "mnuend", "終了"), &QAction::triggered, this,
            &MainWindow::quitWithFarewell);
    // Another program (or a window of this one) changed the files: every window shows them anew,
    // and a drawing that made a ticket win is told once.
    connect(watcher_, &DataFileWatcher::changed, this, [this] {
        refreshDataWindows();
        tellTicketWins();
    });
    connect(this, &MainWindow::historyChanged, this, [this] {
        watcher_->acceptCurrentState();
        refreshDataWindows();
        tellTicketWins();
    });
    // The tickets window shows what other windows added or registered when it comes to the front.
    connect(area_, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* frame) {
        if (frame != nullptr) {
            if (auto* tickets = qobject_cast<TicketsWindow*>(frame->widget())) {
                tickets->reload();
            }
        }
    });
    primeTicketWins();
    showDrawingsDue();
}

void MainWindow::showDrawingsDue() {
    const FolderDue folder = folderDrawingsDue(state_.dataFolder, state_.now());
    // A history that cannot be read is told by the window that reads it.
    const std::string line = folder.failure
                                 ? std::string()
                                 : drawingsDueLine(folder.facts, folder.due, folder.recordCount);
    lbldue_->setText(qtText(line));
    setTextColour(lbldue_, kRed);
    // Only a history behind the clock, or a clock behind the history, takes room from the
    // windows.
    statusBar()->setVisible(folder.due.clockBehind || folder.due.dueCount() > 0);
}

void MainWindow::openCatchUp() {
    CatchUpDialog* dialog = tevora::ui::openCatchUp(state_, services_, this);
    connect(dialog, &CatchUpDialog::historyWritten, this, &MainWindow::historyChanged,
            Qt::UniqueConnection);
}

// Compares the object name of the widget inside the frame, not of the frame. A window class must
// therefore carry the name it is opened under, or openChild would not find it and would build
// another. Null when no such window is open.
QWidget* MainWindow::childWindow(const QString& name) const {
    for (QMdiSubWindow* frame : area_->subWindowList()) {
        if (frame->widget() != nullptr && frame->widget()->objectName() == name) {
            return frame->widget();
        }
    }
    return nullptr;
}

QWidget* MainWindow::openChild(const QString& name, const Factory& create, std::optional<QPoint> at,
                               bool resizable) {
    if (QWidget* open = childWindow(name)) {
        auto* frame = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        area_->setActiveSubWindow(frame);
        bringIntoView(frame);
        return open;
    }
    QWidget* widget = create();
    auto* frame = new QMdiSubWindow;
    frame->setWidget(widget);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // Fixed single border: a title with a close box, no minimize, no maximize, no resizing.
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    area_->addSubWindow(frame);
    if (resizable) {
        // The same title and close box; only its border can be dragged. It opens as large as
        // it likes to be, within the client area.
        frame->resize(
            frame->sizeHint().expandedTo(widget->size()).boundedTo(area_->viewport()->size()));
        // Laid out at the opening size, nothing in it clips: 並べて表示 gives it no less.
        frame->setProperty(kOpeningSize, frame->size());
    } else {
        frame->setFixedSize(frame->sizeHint());
    }
    if (at) {
        // Where the client area is too small for the window at its place, it moves up and left
        // just enough to show whole, never past the area's top left corner.
        const QSize room = area_->viewport()->size();
        frame->move(std::max(0, std::min(at->x(), room.width() - frame->width())),
                    std::max(0, std::min(at->y(), room.height() - frame->height())));
    }
    frame->show();
    widget->setFocus();
    return widget;
}

MainWindow::~MainWindow() = default;

MainWindow::Factory MainWindow::factoryOf(const QString& name) {
    if (name == "frmregist") {
        return [this] {
            auto* window = new RegistrationWindow(state_, services_);
            connect(window, &RegistrationWindow::historyWritten, this, &MainWindow::tellTicketWins);
            connect(window, &RegistrationWindow::historyWritten, this,
                    &MainWindow::showDrawingsDue);
            connect(window, &RegistrationWindow::catchUpRequested, this, &MainWindow::openCatchUp);
            return window;
        };
    }
    if (name == "frmexp") {
        return [this] { return new PredictionWindow(state_, services_); };
    }
    return [this] { return new StatisticsWindow(state_, services_); };
}

QWidget* MainWindow::openHistoryWindow(const QString& name, std::optional<QPoint> at) {
    if (childWindow(name) == nullptr && !startOffered_ && historyIsEmpty(state_.dataFolder)) {
        // Set before the question is asked, so declining it does not bring it back with the next
        // window. The window itself opens below whatever the answer was.
        startOffered_ = true;
        if (offerFirstStart(this, state_, services_)) {
            Q_EMIT historyChanged();
        }
    }
    return openChild(name, factoryOf(name), at);
}

void MainWindow::refreshDataWindows() {
    // A window may show a message while it refreshes; one closed meanwhile is passed over.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (dynamic_cast<FollowsDataFiles*>(widget) != nullptr) {
            windows << widget;
        }
    }
    for (const QPointer<QWidget>& window : windows) {
        if (auto* follower = dynamic_cast<FollowsDataFiles*>(window.data())) {
            follower->dataFilesChanged();
        }
    }
    if (auto* tickets = qobject_cast<TicketsWindow*>(childWindow("frmtickets"))) {
        tickets->reload();
    }
    showDrawingsDue();
}

void MainWindow::importHistory() {
    // False also covers a cancelled file choice, after which nothing needs refreshing.
    if (importChosenHistory(this, state_, services_)) {
        Q_EMIT historyChanged();
    }
}

void MainWindow::exportHistory() {
    exportHistoryToFile(this, state_, services_);
}

void MainWindow::openRegistration() {
    // Without a place the area positions the window itself.
    openHistoryWindow("frmregist", std::nullopt);
}

void MainWindow::openPrediction() {
    openHistoryWindow("frmexp", QPoint(px(1245), px(2565)));
}

void MainWindow::openStatistics() {
    openHistoryWindow("frmstatistics", QPoint(px(5505), px(1515)));
}

void MainWindow::openAnalysis() {
    // Goes to openChild directly, as do the record and the tickets, so these windows open without
    // the first-start offer.
    openChild(
        "frmanalysis", [this] { return new AnalysisWindow(state_, services_); }, QPoint(0, 0),
        true);
}

void MainWindow::openRecord() {
    openChild(
        "frmrecord",
        [this] { return new RecordWindow(state_, services_, nullptr, recordView, recordMemory_); },
        QPoint(0, 0), true);
}

void MainWindow::openTickets() {
    openChild(
        "frmtickets", [this] { return new TicketsWindow(state_, services_); }, QPoint(0, 0), true);
}

void MainWindow::openPlanner() {
    openChild(
        "frmplan",
        [this] {
            auto* planner = new PlannerWindow(state_, services_);
            connect(planner, &PlannerWindow::ticketsAdded, this, [this] {
                if (auto* tickets = qobject_cast<TicketsWindow*>(childWindow("frmtickets"))) {
                    tickets->reload();
                }
            });
            return planner;
        },
        QPoint(0, 0), true);
}

void MainWindow::primeTicketWins() {
    const TicketBook book = readTicketBook(state_.dataFolder);
    const DrawingSources sources = drawingSources(book.history, book.facts);
    winWatch_->prime(ticketOutcomes(book.log.tickets, sources));
}

void MainWindow::tellTicketWins() {
    const TicketBook book = readTicketBook(state_.dataFolder);
    const DrawingSources sources = drawingSources(book.history, book.facts);
    const std::vector<std::string> lines =
        winWatch_->news(ticketOutcomes(book.log.tickets, sources));
    if (lines.empty()) {
        return;
    }
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    services_.messages.show(this, Notice{NoticeIcon::Information, "当せん", text});
    if (auto* tickets = qobject_cast<TicketsWindow*>(childWindow("frmtickets"))) {
        tickets->reload();
    }
}

void MainWindow::openVersion() {
    openChild(
        "frmver", [this] { return new VersionWindow(state_, services_); }, std::nullopt);
}

void MainWindow::bringIntoView(QMdiSubWindow* frame) {
    if (frame == nullptr) {
        return;
    }
    const QRect room = area_->viewport()->rect();
    // How far the frame lies outside the room along one axis: its start first where it is larger.
    const auto outside = [](int start, int end, int roomStart, int roomEnd) {
        if (start < roomStart || end - start > roomEnd - roomStart) {
            return start - roomStart;
        }
        return end > roomEnd ? end - roomEnd : 0;
    };
    const QRect at = frame->geometry();
    QScrollBar* across = area_->horizontalScrollBar();
    QScrollBar* down = area_->verticalScrollBar();
    across->setValue(across->value() + outside(at.left(), at.right(), room.left(), room.right()));
    down->setValue(down->value() + outside(at.top(), at.bottom(), room.top(), room.bottom()));
    const QRect now = frame->geometry();
    frame->move(std::clamp(now.x(), 0, std::max(0, room.width() - now.width())),
                std::clamp(now.y(), 0, std::max(0, room.height() - now.height())));
}

void MainWindow::cascade() {
    area_->cascadeSubWindows();
}

void MainWindow::tileVertically() {
    // The fixed windows side by side, in rows as wide as the client area; the resizable ones
    // share the room below them, side by side, none smaller than it can be laid out.
    const QSize room = area_->viewport()->size();
    QList<QMdiSubWindow*> resizable;
    int left = 0;
    int top = 0;
    int rowHeight = 0;
    // In the order of creation the layout does not depend on which window was last in front.
    for (QMdiSubWindow* frame : area_->subWindowList(QMdiArea::CreationOrder)) {
        if (frame->minimumSize() != frame->maximumSize()) {
            resizable << frame;
            continue;
        }
        // In 1000 pixels of room, frames 600 and 300 wide share a row; one of 400 would end at
        // 1300 and starts the next row, below the taller of the two. A frame wider than the room
        // gets a row to itself.
        if (left > 0 && left + frame->width() > room.width()) {
            left = 0;
            top += rowHeight;
            rowHeight = 0;
        }
        frame->move(left, top);
        left += frame->width();
        rowHeight = std::max(rowHeight, frame->height());
    }
    // The loop adds a row's height when the next row begins, so the last row is still to be
    // counted.
    top += rowHeight;
    // Also keeps the division by the number of resizable windows below from dividing by zero.
    if (resizable.isEmpty()) {
        return;
    }
    // Side by side when the room's share leaves each its opening size; otherwise in rows at that
    // size, the area scrolling to the rest.
    const QSize share(room.width() / static_cast<int>(resizable.size()), room.height() - top);
    // With 1200 by 800 of room, 200 used above and two windows, the share is 600 by 600. An
    // opening size of 500 by 550 fits; a single window that opened 650 wide puts them all in rows.
    const bool sideBySide = std::all_of(resizable.begin(), resizable.end(), [&](QMdiSubWindow* f) {
        const QSize opening = f->property(kOpeningSize).toSize();
        return share.width() >= opening.width() && share.height() >= opening.height();
    });
    left = 0;
    rowHeight = 0;
    for (QMdiSubWindow* frame : resizable) {
        const QSize opening = frame->property(kOpeningSize).toSize();
        // The opening size may have been cut down to a small client area, so in rows it is raised
        // to at least what the layout needs.
        const QSize size = sideBySide ? share : opening.expandedTo(frame->minimumSizeHint());
        if (left > 0 && left + size.width() > room.width()) {
            left = 0;
            top += rowHeight;
            rowHeight = 0;
        }
        frame->setGeometry(left, top, size.width(), size.height());
        left += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

void MainWindow::openHelp() {
    // Built at the first request and kept for later ones, while the contents are loaded each time
    // from the data folder.
    if (help_ == nullptr) {
        help_ = new HelpViewer(this);
    }
    if (auto failure = help_->openContents(state_.dataFolder)) {
        services_.messages.show(this, *failure);
        return;
    }
    help_->show();
    // The window may already be open behind others, where show alone would not bring it forward.
    help_->raise();
    help_->activateWindow();
}

void MainWindow::quitWithFarewell() {
    services_.messages.show(this,
                            Notice{NoticeIcon::Information, "Tevora", "幸運をお祈りします。"});
    close();
    // Asks the event loop to end even if another window, such as the help, is still open and would
    // keep the program running.
    QCoreApplication::quit();
}

}  // namespace tevora::ui
