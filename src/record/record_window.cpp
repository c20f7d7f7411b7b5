/*
 * Shows the record in tabs and runs the backtest on a worker thread so that the window stays
 * usable. start() packs the folder, range and memory into a RecordJob, the worker fills in the
 * job's view, and finished() takes it over on the window's thread and passes it to showView. job_
 * is the run the window is waiting for, while workers_ also holds cancelled threads that have not
 * ended yet. shown_ keeps the last accepted view, from which the chart and the printed page are
 * made. When the data files change, the run is repeated, after the current one if there is one.
 */
#include "record/record_window.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "record/real_money_view.h"
#include "record/record_chart.h"
#include "record/verdict.h"
#include "store/numbers.h"
#include "ui/controls.h"
#include "ui/history_notices.h"
#include "ui/window_printing.h"

namespace tevora::ui {

namespace {

QLabel* note(const QString& text, const char* name) {
    // Made without a parent: the page's layout adopts the label when it is added, and the tables
    // below are handled the same way.
    auto* label = new QLabel(text);
    label->setObjectName(qtText(name));
    label->setWordWrap(true);
    label->setFont(uiFont(kGothic, 9));
    return label;
}

QTableWidget* tableWidget(const char* name) {
    auto* table = new QTableWidget;
    table->setObjectName(qtText(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    table->setFont(uiFont(kGothic, 9));
    // Rows as high as the text and its grid line, so a whole record's table shows at the
    // window's opening size.
    QHeaderView* rows = table->verticalHeader();
    // The header's minimum section size would otherwise win over a smaller default size and keep
    // the rows taller. The header is hidden but still sets the row heights.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(table->fontMetrics().height() + 1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Tab leaves the table for the next control.
    table->setTabKeyNavigation(false);
    return table;
}

// Tab pages keep their margins and spacing small, so that a record's table has the room to show
// whole.
QVBoxLayout* pageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    return layout;
}

// The first two columns name the method and the kind; the others are figures.
void fill(QTableWidget* table, const RecordTable& content) {
    fillTable(table, content.header, content.rows, [](std::size_t c) { return c >= 2; });
}

// A record's money at theoretical and at real payouts, each table under its note: the page of
// "バックテストの払戻" and of "実績の払戻".
QWidget* moneyPage(const char* moneyNoteName, const char* moneyName, const char* realNoteName,
                   const char* realName, QTableWidget*& money, QTableWidget*& real) {
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    // money and real are references to the window's members, so the tables made here are the ones
    // showView fills later.
    money = tableWidget(moneyName);
    real = tableWidget(realName);
    layout->addWidget(note(moneyNote(), moneyNoteName));
    layout->addWidget(money, 1);
    layout->addWidget(note(qtText(realMoneyNote()), realNoteName));
    layout->addWidget(real, 1);
    return page;
}

QString rangeText(const RecordReport& report) {
    return qtText("第%1回から第%2回まで").arg(report.from).arg(report.to);
}

// In the order of kHitKinds: chosenChart uses the position in the combo box as the index into the
// charts.
const char* const kKindCaptions[] = {"ストレート", "ボックス", "桁（全桁の合計）"};

}  // namespace

RecordWindow::RecordWindow(AppState& state, UiServices& services, QWidget* parent,
                           RecordRunner runner, std::shared_ptr<BacktestMemory> memory)
    : QWidget(parent),
      state_(state),
      services_(services),
      runner_(std::move(runner)),
      memory_(memory ? std::move(memory) : std::make_shared<BacktestMemory>()) {
    // The widgets are built first and start() comes last, because a run writes to the labels,
    // buttons and progress bar, and showView to every tab's tables. A caller that passes no memory
    // gets one of the window's own.
    setObjectName("frmrecord");
    setWindowTitle(qtText("成績 by Tevora"));
    setFont(uiFont(kGothic, 10.5));

    auto* layout = new QVBoxLayout(this);
    lblverdict_ = note(QString(), "lblverdict");
    lblverdict_->setFont(uiFont(kGothic, 10.5, true));
    layout->addWidget(lblverdict_);
    auto* range = new QHBoxLayout;
    auto box = [this](const char* name) {
        QLineEdit* edit = addLineBox(this, name);
        edit->setMaxLength(5);
        edit->setFixedWidth(64);
        return edit;
    };
    txtkai0_ = box("txtkai0");
    txtkai1_ = box("txtkai1");
    cmdrun_ = addButton(this, "cmdrun", "バックテスト");
    cmdcancel_ = addButton(this, "cmdcancel", "中止");
    cmdprt_ = addButton(this, "cmdprt", "印刷");
    prgrun_ = new QProgressBar(this);
    prgrun_->setObjectName("prgrun");
    // The bar has three states: 0 to 1 at value 0 is idle, 0 to 0 is Qt's busy animation, and 0 to
    // the total shows progress.
    prgrun_->setRange(0, 1);
    prgrun_->setValue(0);
    range->addWidget(new QLabel(qtText("第")));
    range->addWidget(txtkai0_);
    range->addWidget(new QLabel(qtText("回から第")));
    range->addWidget(txtkai1_);
    range->addWidget(new QLabel(qtText("回まで")));
    range->addWidget(cmdrun_);
    range->addWidget(cmdcancel_);
    range->addWidget(prgrun_, 1);
    range->addWidget(cmdprt_);
    layout->addLayout(range);

    // Each record's money has a tab of its own, so its table of hits shows whole.
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("tabrecord");
    tabs->addTab(buildBacktestTab(), qtText("バックテスト"));
    tabs->addTab(
        moneyPage("lblmoney", "tblmoney", "lblrealmoney", "tblrealmoney", tblmoney_, tblrealmoney_),
        qtText("バックテストの払戻"));
    tabs->addTab(buildChartTab(), qtText("グラフ"));
    tabs->addTab(buildLiveTab(), qtText("実績"));
    tabs->addTab(moneyPage("lbllivemoneynote", "tbllivemoney", "lblliverealmoney",
                           "tblliverealmoney", tbllivemoney_, tblliverealmoney_),
                 qtText("実績の払戻"));
    tabs->addTab(buildNextTab(), qtText("次回の候補"));
    layout->addWidget(tabs, 1);

    connect(cmdrun_, &QPushButton::clicked, this, &RecordWindow::start);
    connect(cmdcancel_, &QPushButton::clicked, this, &RecordWindow::cancel);
    connect(cmdprt_, &QPushButton::clicked, this, &RecordWindow::print);
    cmdcancel_->setEnabled(false);
    setTabOrder(txtkai0_, txtkai1_);
    setTabOrder(txtkai1_, cmdrun_);
    setTabOrder(cmdrun_, cmdcancel_);
    setTabOrder(cmdcancel_, cmdprt_);
    setFocusProxy(txtkai0_);
    resize(900, 640);
    // textEdited fires for the user's typing but not for setText. The range showView writes into
    // the boxes therefore does not count as the user's choice, and defaultRange_ stays as it was.
    for (QLineEdit* edit : {txtkai0_, txtkai1_}) {
        connect(edit, &QLineEdit::textEdited, this, [this] { defaultRange_ = false; });
    }
    historyNotices_ = new HistoryNotices(this, services_.messages);
    historyNotices_->check(state_.dataFolder);
    start();
}

void RecordWindow::dataFilesChanged() {
    historyNotices_->check(state_.dataFolder);
    // The current run may have read the old files. It is left to end, and finished() then calls
    // this method again.
    if (running()) {
        runAgain_ = true;
        return;
    }
    // The boxes hold the range of the last run. Clearing them makes start() ask for the default
    // again, so that the range moves on with a new drawing: after 6106 to 7105 comes 6107 to 7106
    // instead of the old numbers.
    if (defaultRange_) {
        txtkai0_->clear();
        txtkai1_->clear();
    }
    start();
}

RecordWindow::~RecordWindow() {
    // Every worker is told to stop before the first wait, so they wind down side by side and not
    // one after another.
    for (auto& [thread, job] : workers_) {
        job->cancel = true;
    }
    for (auto& [thread, job] : workers_) {
        // The workers use this window as the target of their progress calls, so it must not go
        // away before they have ended. A cancelled run is waited for too, as it stays in workers_
        // until finished() removes it.
        thread->wait();
        delete thread;
    }
}

QWidget* RecordWindow::buildBacktestTab() {
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    // What was run and how to read it stand with the backtest's table, which leaves the live
    // record's tab the room for its own.
    lblstatus_ = note(QString(), "lblstatus");
    lblearly_ = note(QString(), "lblearly");
    lblbtverdict_ = note(QString(), "lblbtverdict");
    tblhits_ = tableWidget("tblhits");
    lblpvalues_ = note(QString(), "lblpvalues");
    layout->addWidget(lblstatus_);
    layout->addWidget(lblearly_);
    layout->addWidget(lblbtverdict_);
    layout->addWidget(tblhits_, 1);
    layout->addWidget(lblpvalues_);
    return page;
}

QWidget* RecordWindow::buildChartTab() {
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    auto* choice = new QHBoxLayout;
    cmbmethod_ = new QComboBox(page);
    cmbmethod_->setObjectName("cmbmethod");
    // The items follow kContinuousOrder, which is also the order of the charts in RecordView.
    for (PredictionRun method : kContinuousOrder) {
        cmbmethod_->addItem(qtText(runHeading(method)));
    }
    cmbkind_ = new QComboBox(page);
    cmbkind_->setObjectName("cmbkind");
    for (const char* kind : kKindCaptions) {
        cmbkind_->addItem(qtText(kind));
    }
    choice->addWidget(cmbmethod_);
    choice->addWidget(cmbkind_);
    choice->addStretch(1);
    layout->addLayout(choice);
    // The view takes ownership of the chart, and showExcessChart later refills this same object.
    chtexcess_ = new QChartView(new QChart, page);
    chtexcess_->setObjectName("chtexcess");
    chtexcess_->setRenderHint(QPainter::Antialiasing);
    chtexcess_->chart()->legend()->setAlignment(Qt::AlignBottom);
    chtexcess_->setToolTip(chartNote());
    layout->addWidget(chtexcess_, 1);
    layout->addWidget(note(chartNote(), "lblchart"));
    // Connected after the boxes are filled: the first item added moves the index from -1 to 0,
    // which would otherwise call showChart before the chart view exists.
    connect(cmbmethod_, &QComboBox::currentIndexChanged, this, &RecordWindow::showChart);
    connect(cmbkind_, &QComboBox::currentIndexChanged, this, &RecordWindow::showChart);
    return page;
}

QWidget* RecordWindow::buildLiveTab() {
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    lbllive_ = note(QString(), "lbllive");
    tbllive_ = tableWidget("tbllive");
    lbllivepvalues_ = note(QString(), "lbllivepvalues");
    layout->addWidget(note(honestTestNote(), "lblhonest"));
    layout->addWidget(lbllive_);
    layout->addWidget(tbllive_, 1);
    layout->addWidget(lbllivepvalues_);
    return page;
}

QWidget* RecordWindow::buildNextTab() {
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    lblnext_ = note(QString(), "lblnext");
    layout->addWidget(lblnext_);
    tblodds_ = tableWidget("tblodds");
    layout->addWidget(tblodds_, 1);
    // The amount is the constant that oddsTable puts in its last column, so the note and the table
    // quote the same value.
    layout->addWidget(note(qtText("どの組み合わせを買っても、理論配当による払戻の期待値は" +
                                  ticketPriceText() + "あたり" + yenText(kAverageReturnPerTicket) +
                                  "です。候補が当たりやすくなるわけではありません。"),
                           "lbloddsnote"));
    return page;
}

void RecordWindow::start() {
    // One run at a time is waited for. A cancelled one does not count, since cancel() clears job_
    // while its thread may still be working.
    if (job_ != nullptr) {
        return;
    }
    auto job = std::make_shared<RecordJob>();
    job->folder = state_.dataFolder;
    // The worker gets the job's own BacktestMemory object. The window's is replaced in finished(),
    // on the window's thread, and only by a run that was not cancelled.
    job->memory = *memory_;
    // Empty boxes (as when the window opens) ask for the default range.
    if (!txtkai0_->text().isEmpty() || !txtkai1_->text().isEmpty()) {
        // Text in one box is enough to set both ends. A box that numberBoxValue cannot read
        // becomes 0, so 100 beside an unreadable box asks for 100 to 0 and not for the default
        // range.
        job->from = numberBoxValue(txtkai0_->text().toStdString()).value_or(0);
        job->to = numberBoxValue(txtkai1_->text().toStdString()).value_or(0);
    }
    // What the worker needs is copied into the job or captured by value. It reads no widget or
    // member of the window, and this serves only as the target of queued calls. The shared pointer
    // keeps the job alive for the worker even after cancel() lets go of it.
    QThread* thread = QThread::create([this, job, runner = runner_] {
        RecordRunOptions options;
        options.cancel = &job->cancel;
        options.memory = &job->memory;
        // Queued to the window, which drops it once the window is gone.
        options.progress = [this, job](int done, int total) {
            QMetaObject::invokeMethod(
                this, [this, job, done, total] { showProgress(job, done, total); },
                Qt::QueuedConnection);
        };
        job->view = runner(job->folder, job->from, job->to, options);
    });
    // With the window as context object the lambda runs on the window's thread, although the
    // worker's thread emits the signal. That is why finished() may touch widgets. It is connected
    // before thread->start(), so that even a very short run is noticed.
    connect(thread, &QThread::finished, this, [this, job, thread] { finished(job, thread); });
    workers_.emplace_back(thread, job);
    job_ = job;
    cmdrun_->setEnabled(false);
    cmdcancel_->setEnabled(true);
    prgrun_->setRange(0, 0);  // busy until the first progress
    lblstatus_->setText(qtText("バックテスト中…"));
    thread->start();
}

void RecordWindow::cancel() {
    if (job_ == nullptr) {
        return;
    }
    // The worker stops at its next piece; the window is free at once.
    job_->cancel = true;
    // Letting go of the job is what makes its late results harmless: showProgress and finished()
    // compare their job with job_ and ignore one that no longer matches. A new run can start at
    // once, even if the old thread needs a while to stop.
    job_.reset();
    prgrun_->setRange(0, 1);
    prgrun_->setValue(0);
    cmdrun_->setEnabled(true);
    cmdcancel_->setEnabled(false);
    // The tables still hold the last run: the status keeps naming its range.
    QString shown;
    // Before the first completed run there is no report, and the status says only that the run was
    // stopped.
    if (const auto& report = shown_.backtest.report) {
        shown = qtText("表は") + rangeText(*report) + qtText(shown_.rangeDates) +
                qtText("のままです。");
    }
    lblstatus_->setText(qtText("中止しました。") + shown);
    // Sent here because finished() returns early for a cancelled job and would not send it.
    Q_EMIT runFinished();
}

void RecordWindow::finished(const std::shared_ptr<RecordJob>& job, QThread* thread) {
    // Done for cancelled runs as well, before the check below. Once its entry is gone, the
    // destructor no longer waits for this thread or deletes it, which leaves the deletion to
    // deleteLater.
    workers_.erase(std::remove_if(workers_.begin(), workers_.end(),
                                  [thread](const auto& w) { return w.first == thread; }),
                   workers_.end());
    thread->deleteLater();
    // Jobs are compared by identity, since another run may be under way: if A was cancelled and B
    // started, the end of A must not enable the buttons, show its view or store its memory while B
    // is running.
    if (job != job_) {
        return;  // cancelled earlier
    }
    job_.reset();
    cmdrun_->setEnabled(true);
    cmdcancel_->setEnabled(false);
    prgrun_->setRange(0, 1);
    prgrun_->setValue(job->view.backtest.report ? 1 : 0);  // 100 % only for a run that ran
    const auto& report = job->view.backtest.report;
    const auto& shownReport = shown_.backtest.report;
    // True when the run came back with the same whole entry in its memory, and with the range,
    // real money and dates already on show. It has to be worked out before memory_ and shown_ are
    // overwritten below, because both hold the old side of the comparison.
    const bool sameBacktest =
        report && shownReport && memory_->whole && job->memory.whole == memory_->whole &&
        report->from == shownReport->from && report->to == shownReport->to &&
        job->view.realMoney == shown_.realMoney && job->view.rangeDates == shown_.rangeDates;
    *memory_ = job->memory;
    showView(job->view, sameBacktest);
    Q_EMIT runFinished();
    // The flag is cleared while it is read, so one change of files causes one more run. job_ is
    // already empty here, otherwise start() would refuse. This run's notice is skipped, as the
    // repeated run brings its own.
    if (std::exchange(runAgain_, false)) {
        dataFilesChanged();
        return;
    }
    if (job->view.backtest.notice) {
        services_.messages.show(this, *job->view.backtest.notice);
    }
}

void RecordWindow::showProgress(const std::shared_ptr<RecordJob>& job, int done, int total) {
    // Progress is queued and can arrive after its run was cancelled or replaced; without the check
    // it would move the bar of another run.
    if (job == job_) {
        // A total of 0 would give the range 0 to 0 and switch the bar back to its busy state,
        // hence at least 1.
        prgrun_->setRange(0, std::max(1, total));
        prgrun_->setValue(done);
    }
}

void RecordWindow::showView(const RecordView& view, bool sameBacktest) {
    // Stored first, because showChart at the end reads the points from shown_ and not from view.
    shown_ = view;
    if (const auto& report = view.backtest.report) {
        // The boxes take the range that was really counted, which turns empty boxes into the
        // numbers of the default range.
        txtkai0_->setText(QString::number(report->from));
        txtkai1_->setText(QString::number(report->to));
        lblstatus_->setText(rangeText(*report) + qtText(view.rangeDates) +
                            qtText(skippedDrawingsText(report->skipped)) +
                            qtText("の各回を、その回より前の当選数字だけから予想して数えました。"));
    }
    // sameBacktest implies a report, so the last branch is reached only without one. It empties
    // the tables, so that figures of an earlier run do not stand under a run that gave none.
    if (sameBacktest) {
        // Only the other files changed: the backtest's tables and chart already show this run.
    } else if (const auto& report = view.backtest.report) {
        fill(tblhits_, hitTable(*report));
        fill(tblmoney_, moneyTable(*report));
        fill(tblrealmoney_, realMoneyTable(view.realMoney));
        QString early = qtText(earlyPeriodText(report->early));
        if (const std::string label = includesEarlyText(*report); !label.empty()) {
            early += qtText("。") + qtText(label);
        }
        lblearly_->setText(early);
        // An empty label is hidden, so that it takes no room from the table.
        lblearly_->setVisible(!early.isEmpty());
        // What 20 means is said in the line at the top.
        lblbtverdict_->setText(qtText("バックテストの") +
                               qtText(evidenceShortLine(report->evidence)));
        lblbtverdict_->setToolTip(qtText(evidenceMethodsText(report->evidence)));
        lblpvalues_->setText(qtText(pValueNote(holmOfReport(*report).comparisons)));
    } else {
        lblstatus_->setText(QString());
        lblearly_->clear();
        lblbtverdict_->clear();
        lblpvalues_->clear();
        fill(tblhits_, {});
        fill(tblmoney_, {});
        fill(tblrealmoney_, {});
    }
    // From here on the parts depend on the stored predictions and not on the backtest's range, so
    // they are refreshed even when the backtest is unchanged.
    lblverdict_->setText(qtText(evidenceLine(view.live.evidence)));
    lblverdict_->setToolTip(
        qtText("保存された予想の実績の、予想方法ごとの値（ストレート・ボックス・"
               "桁）:\n" +
               evidenceMethodsText(view.live.evidence)));
    lbllive_->setText(qtText("保存された予想のうち数える回: %1回").arg(view.live.targets.size()) +
                      qtText(laterAndUnknownText(view.live).empty()
                                 ? std::string()
                                 : "。" + laterAndUnknownText(view.live)));
    lbllivepvalues_->setText(qtText(pValueNote(holmOfReport(view.live).comparisons)));
    fill(tbllive_, hitTable(view.live));
    fill(tbllivemoney_, moneyTable(view.live));
    fill(tblliverealmoney_, realMoneyTable(view.liveRealMoney));
    lblnext_->setText(qtText("第%1回の候補（予想ファイルに保存された予想）").arg(view.next.target));
    fill(tblodds_, oddsTable(view.next));
    // An unchanged backtest has unchanged points, so the chart is left as it is. Without a report
    // the points are empty and the chart keeps just its title.
    if (!sameBacktest) {
        showChart();
    }
}

const std::vector<ExcessPoint>& RecordWindow::chosenChart() const {
    // A combo box without a selection reports -1, which would become a huge index after the cast;
    // it is read as the first entry instead.
    const auto method = static_cast<std::size_t>(std::max(0, cmbmethod_->currentIndex()));
    const auto kind = static_cast<std::size_t>(std::max(0, cmbkind_->currentIndex()));
    return shown_.charts[method][kind];
}

void RecordWindow::showChart() {
    showExcessChart(*chtexcess_->chart(), chosenChart(),
                    cmbmethod_->currentText() + qtText("  ") + cmbkind_->currentText() +
                        qtText("の的中数 − 期待数"));
}

RecordPageContent RecordWindow::pageContent() const {
    // Built from shown_ and from labels that showView wrote, so during a run or after a cancelled
    // one the page still shows the last accepted run. The status label is not used, as it may
    // speak of a run in progress.
    RecordPageContent content;
    content.verdict = lblverdict_->text();
    // Without a report these fields stay empty, while the live record and the odds are filled in
    // below.
    if (const auto& report = shown_.backtest.report) {
        content.range = rangeText(*report) + qtText(shown_.rangeDates);
        content.early = lblearly_->text();
        content.pValues = lblpvalues_->text();
        content.hits = hitTable(*report);
        content.money = moneyTable(*report);
        content.realMoney = realMoneyTable(shown_.realMoney);
    }
    // The title carries the chosen method and kind, and chosenChart reads the same combo boxes, so
    // caption and points belong together.
    content.chartCaption = chtexcess_->chart()->title();
    content.chart = chosenChart();
    content.liveSummary = lbllive_->text();
    content.liveHits = hitTable(shown_.live);
    content.liveMoney = moneyTable(shown_.live);
    content.liveRealMoney = realMoneyTable(shown_.liveRealMoney);
    content.nextCaption = lblnext_->text();
    content.odds = oddsTable(shown_.next);
    return content;
}

void RecordWindow::print() {
    // Taken once for both pages, so they show the same state. The painting callback holds a
    // reference to it and may be called only while print() runs.
    const RecordPageContent content = pageContent();
    const auto notice = printPages(
        services_.printer, this, kRecordPages,
        [&content](QPainter& painter, const QRectF& page, int index) {
            paintRecordPage(painter, page, index, content);
        },
        pathInFolder(state_.dataFolder, qtText("成績.pdf")));
    if (notice) {
        services_.messages.show(this, *notice);
    }
}

}  // namespace tevora::ui
