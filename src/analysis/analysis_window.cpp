/*
 * Lets the user pick a game and a range of drawings, and shows their analysis as charts and
 * tables. A change on the range line leads to refresh(), which reads and analyses the drawings,
 * keeps the result in analysis_ and marks the tabs stale. showCurrentTab() then fills only the tab
 * on screen, and the others wait until they are opened. The 配当 tab stands apart: it reads the
 * whole history and has its own filled flag. Printing takes what the current tab holds, so it
 * follows the last result shown and not the state of the range boxes.
 */
#include "analysis/analysis_window.h"

#include <QChartView>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/analysis_chart.h"
#include "analysis/analysis_printing.h"
#include "analysis/popularity.h"
#include "store/draw_calendar.h"
#include "store/history_report.h"
#include "ui/busy_cursor.h"
#include "ui/controls.h"
#include "ui/history_notices.h"
#include "ui/window_printing.h"

namespace tevora::ui {

namespace {

constexpr int kDefaultLatest = 100;

// A table of a few rows lies under its chart, across the window, so that the chart has room to
// name its categories whole and the table room for all its columns.
bool tableUnderChart(AnalysisTab tab) {
    return tab == AnalysisTab::Repeats || tab == AnalysisTab::Shapes;
}

// Makes a small label for the words between the boxes. The text passes through qtText(), as the
// literals here are UTF-8.
QLabel* caption(const char* utf8, QWidget* parent) {
    auto* label = new QLabel(qtText(utf8), parent);
    label->setFont(uiFont(kGothic, 10.5));
    return label;
}

QSpinBox* drawingBox(const char* name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setFont(uiFont(kGothic, 10.5));
    // A spin box clamps what it is given, so neither typing nor setValue() can leave a number
    // below 1 or above kMaxDrawNo.
    box->setRange(1, kMaxDrawNo);
    // The analysis runs when a number is complete, not at every keystroke.
    box->setKeyboardTracking(false);
    box->setAccelerated(true);
    return box;
}

// As wide as its caption needs, not the style's wider minimum: the line keeps room for the game's
// name at the window's opening size.
QPushButton* rangeButton(QWidget* parent, const char* name, const char* caption) {
    QPushButton* button = addButton(parent, name, qtText(caption));
    button->setFont(uiFont(kGothic, 10.5));
    const QFontMetrics text(button->font());
    // The margin grows with the font: a caption 28 pixels wide in a font 14 pixels high makes a
    // button of 28 + 2 x 14 = 56. The font has to be set before it is measured.
    button->setFixedWidth(text.horizontalAdvance(button->text()) + 2 * text.height());
    return button;
}

// Sorts by the value the core gave the cell, not by its text.
class ValueItem final : public QTableWidgetItem {
  public:
    explicit ValueItem(const TableCell& cell) : QTableWidgetItem(qtText(cell.text)) {
        // Kept as a number, since as texts "10" would sort before "9".
        setData(Qt::UserRole, cell.sortValue);
        setData(Qt::UserRole + 1, cell.group);
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // The group decides first and the value only within a group: a cell of group 0 with value 9
    // comes before one of group 1 with value 2. A descending sort turns the order of the groups
    // round too. Qt compares the cells of the sorted column only, so the cells of a row must carry
    // the same group for the rows to stay apart in every column.
    bool operator<(const QTableWidgetItem& other) const override {
        const int group = data(Qt::UserRole + 1).toInt();
        const int otherGroup = other.data(Qt::UserRole + 1).toInt();
        if (group != otherGroup) {
            return group < otherGroup;
        }
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

}  // namespace

AnalysisWindow::AnalysisWindow(AppState& state, UiServices& services, QWidget* parent)
    : QWidget(parent), state_(state), services_(services) {
    setObjectName("frmanalysis");
    setWindowTitle(qtText("分析 by Tevora"));
    setFont(uiFont(kPGothic, 9));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(buildRangeLine());
    lblsummary_ = new QLabel(this);
    lblsummary_->setObjectName("lblsummary");
    lblsummary_->setFont(uiFont(kGothic, 10.5, true));
    setTextColour(lblsummary_, kNavy);
    // A refusal beside the range still shown takes a second line rather than running off.
    lblsummary_->setWordWrap(true);
    layout->addWidget(lblsummary_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabanalysis");
    tabs_->setFont(uiFont(kGothic, 10.5));
    // Tab i of the widget belongs to tabControls_[i]; showCurrentTab() and print() index the array
    // by the tab's position. A tab put before these would shift them all.
    for (std::size_t i = 0; i < tabControls_.size(); ++i) {
        tabControls_[i].tab = kAnalysisTabs[i];
        tabs_->addTab(buildTab(tabControls_[i]), qtText(tabCaption(kAnalysisTabs[i])));
    }
    // Added last, so its index equals tabControls_.size(), which is how the other methods tell it
    // from the analyses.
    tabs_->addTab(buildPayoutTab(), qtText("配当"));
    layout->addWidget(tabs_, 1);
    // Connected only after the tabs are added: the first addTab() already changes the current
    // index, and would fill a tab before there is an analysis.
    connect(tabs_, &QTabWidget::currentChanged, this, &AnalysisWindow::showCurrentTab);

    // Opens on the whole history.
    const DrawingsOutcome opening = readDrawings(state_.dataFolder, Game::N4, RangeChoice{});
    recordCount_ = opening.recordCount;
    // An empty history still needs a number the box can hold, hence at least 1.
    const int last = std::max(1, opening.recordCount);
    {
        // Each of these boxes starts a refresh when its value changes. Blocked here, they leave
        // the one refresh below to do the work.
        const QSignalBlocker quietTo(txtto_);
        const QSignalBlocker quietLatest(txtlatest_);
        // txtfrom_ needs no setting: its range starts at 1, which lifts it from 0 to the first
        // drawing.
        txtto_->setValue(last);
        // With 7105 drawings the box offers 100, with 40 it offers 40.
        txtlatest_->setValue(std::min(kDefaultLatest, last));
    }
    refresh(false);
    setFocusProxy(cmbgame_);
    historyNotices_ = new HistoryNotices(this, services_.messages);
    historyNotices_->check(state_.dataFolder);
}

QSize AnalysisWindow::sizeHint() const {
    return {960, 600};
}

// Compares the end box with the old count before that count is replaced. With 7105 drawings known
// and the box at 7105, a count of 7106 moves it to 7106; a box at 7000 stays where the user put
// it. Updating recordCount_ first would lose the sign that the range ended at the last drawing.
void AnalysisWindow::dataFilesChanged() {
    const int count = readDrawings(state_.dataFolder, Game::N4, RangeChoice{}).recordCount;
    if (txtto_->value() == std::max(1, recordCount_) && count > 0) {
        // Without the blocker the new value would start a refresh of its own, before recordCount_
        // is updated and in addition to the one below.
        const QSignalBlocker quiet(txtto_);
        txtto_->setValue(count);
    }
    recordCount_ = count;
    historyNotices_->check(state_.dataFolder);
    refresh(false);
}

QWidget* AnalysisWindow::buildRangeLine() {
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    cmbgame_ = new QComboBox(line);
    cmbgame_->setObjectName("cmbgame");
    cmbgame_->setFont(uiFont(kGothic, 10.5, true));
    cmbgame_->addItem(qtText("ナンバーズ４"), static_cast<int>(Game::N4));
    cmbgame_->addItem(qtText("ナンバーズ３"), static_cast<int>(Game::N3));
    row->addWidget(cmbgame_);
    row->addSpacing(12);

    optrange_ = new QRadioButton(qtText("第"), line);
    optrange_->setObjectName("optrange");
    optrange_->setFont(uiFont(kGothic, 10.5));
    // Set before the signals are connected, as are the items of cmbgame_: refresh() uses
    // lblsummary_ and tabs_, which the constructor makes only after this line of controls.
    optrange_->setChecked(true);
    txtfrom_ = drawingBox("txtfrom", line);
    txtto_ = drawingBox("txtto", line);
    row->addWidget(optrange_);
    row->addWidget(txtfrom_);
    row->addWidget(caption("回から第", line));
    row->addWidget(txtto_);
    row->addWidget(caption("回まで", line));
    row->addSpacing(12);

    optlatest_ = new QRadioButton(qtText("直近"), line);
    optlatest_->setObjectName("optlatest");
    optlatest_->setFont(uiFont(kGothic, 10.5));
    txtlatest_ = drawingBox("txtlatest", line);
    row->addWidget(optlatest_);
    row->addWidget(txtlatest_);
    row->addWidget(caption("回", line));
    row->addStretch(1);

    cmdanalyse_ = rangeButton(line, "cmdanalyse", "分析");
    row->addWidget(cmdanalyse_);
    cmdprt_ = rangeButton(line, "cmdprt", "印刷");
    row->addWidget(cmdprt_);

    // A change recounts at once; a range it leaves refused is only named, as the user may be
    // typing still. 分析 tells the refusal.
    const auto changed = [this] { refresh(false); };
    connect(cmbgame_, &QComboBox::currentIndexChanged, this, changed);
    // One button is enough: the two exclude each other as children of the same widget, so choosing
    // 直近 unchecks this one and toggles it too. Connecting both would analyse twice for each
    // switch.
    connect(optrange_, &QRadioButton::toggled, this, changed);
    for (QSpinBox* box : {txtfrom_, txtto_, txtlatest_}) {
        connect(box, &QSpinBox::valueChanged, this, changed);
    }
    // Typing a number chooses the kind of range it belongs to.
    connect(txtlatest_, &QSpinBox::editingFinished, this, [this] { optlatest_->setChecked(true); });
    for (QSpinBox* box : {txtfrom_, txtto_}) {
        connect(box, &QSpinBox::editingFinished, this, [this] { optrange_->setChecked(true); });
    }
    connect(cmdanalyse_, &QPushButton::clicked, this, [this] { refresh(true); });
    connect(cmdprt_, &QPushButton::clicked, this, &AnalysisWindow::print);
    return line;
}

QWidget* AnalysisWindow::buildTab(TabControls& controls) {
    // The enumerator's number ends the object names, so the controls of Frequency are "splitter0",
    // "chart0", "table0" and so on.
    const QString key = QString::number(static_cast<int>(controls.tab));
    const bool under = tableUnderChart(controls.tab);
    auto* splitter = new QSplitter(under ? Qt::Vertical : Qt::Horizontal);
    splitter->setObjectName("splitter" + key);
    splitter->setChildrenCollapsible(false);

    auto* left = new QWidget(splitter);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    if (chartHasColumnChoice(controls.tab)) {
        controls.column = new QComboBox(left);
        controls.column->setObjectName("cmbcolumn" + key);
        controls.column->setFont(uiFont(kGothic, 10.5));
        // The lambda keeps a reference to the controls. It stays valid because they are elements
        // of the member array tabControls_, which is never resized or copied from here.
        connect(controls.column, &QComboBox::currentIndexChanged, this,
                [this, &controls] { showChart(controls); });
        column->addWidget(controls.column, 0, Qt::AlignLeft);
    }
    controls.chart = new QChartView(left);
    controls.chart->setObjectName("chart" + key);
    controls.chart->setRenderHint(QPainter::Antialiasing);
    controls.chart->setMinimumSize(260, 260);
    column->addWidget(controls.chart, 1);
    auto* note = new QLabel(qtText(tabNote(controls.tab)), left);
    note->setObjectName("lblnote" + key);
    note->setWordWrap(true);
    note->setFont(uiFont(kPGothic, 9));
    column->addWidget(note);
    controls.note = note;

    // A splitter takes its children in the order they are made, so the chart's side is pane 0 and
    // the table pane 1. The stretch factors and sizes below count on that.
    controls.table = new QTableWidget(splitter);
    controls.table->setObjectName("table" + key);
    controls.table->setFont(uiFont(kGothic, 9));
    controls.table->verticalHeader()->setVisible(false);
    controls.table->verticalHeader()->setDefaultSectionSize(20);
    controls.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    controls.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (under) {
        // The table keeps the height of its rows; the chart takes the rest.
        splitter->setStretchFactor(0, 1);
        splitter->setStretchFactor(1, 0);
    } else {
        controls.table->setMinimumWidth(260);
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
        // Far more than the window has, so only the proportion counts: three fifths for the chart,
        // two fifths for the table, as far as their minimum widths allow.
        splitter->setSizes({3000, 2000});
    }
    return splitter;
}

// Ends in one of three ways: a new analysis replaces the old; a refused range leaves the old one
// on screen; or, with no earlier result or no drawings at all, everything is emptied. Only the
// first and the last reach the stale flags.
void AnalysisWindow::refresh(bool told) {
    const BusyCursor busy;
    const auto game = static_cast<Game>(cmbgame_->currentData().toInt());
    RangeChoice choice;
    if (optlatest_->isChecked()) {
        choice.latest = txtlatest_->value();
    } else {
        choice.from = txtfrom_->value();
        choice.to = txtto_->value();
    }
    const DrawingsOutcome read = readDrawings(state_.dataFolder, game, choice);
    if (!read.drawings) {
        // A refusal without a notice leaves an empty text.
        const QString refusal = read.notice ? qtText(read.notice->text) : QString();
        if (told && read.notice) {
            services_.messages.show(this, *read.notice);
        }
        // Returning here leaves the stale flags alone, and rightly: analysis_ is unchanged, so
        // filled tabs still match it and unfilled ones can still be filled from it. With no
        // drawings in the history the old result is dropped instead.
        if (analysis_ && read.recordCount > 0) {
            // The last result stays, named as what the tables still show.
            lblsummary_->setText(refusal + qtText("  表示中: ") + shownSummary_);
            return;
        }
        analysis_.reset();
        shownSummary_.clear();
        lblsummary_->setText(refusal);
    } else {
        analysis_ = analyse(*read.drawings);
        // The heading of the printout too.
        shownSummary_ =
            qtText(rangeSummary(*analysis_) + rangeDatesText(readFactsOrNone(state_.dataFolder),
                                                             analysis_->from, analysis_->to));
        lblsummary_->setText(shownSummary_);
    }
    // The other tabs are filled when they are first shown.
    for (TabControls& controls : tabControls_) {
        // Set after an emptied result too, so that each tab clears its old figures when it is next
        // shown.
        controls.stale = true;
    }
    payoutFilled_ = false;
    showCurrentTab();
}

// Runs on a change of tab and at the end of refresh(). A tab that is not stale is left as it is,
// so going back to it keeps its sorting and chosen column.
void AnalysisWindow::showCurrentTab() {
    const int index = tabs_->currentIndex();
    if (index < 0) {
        return;
    }
    // The five analyses have the indexes 0 to 4; 配当 has 5.
    if (static_cast<std::size_t>(index) >= tabControls_.size()) {
        fillPayoutTab();  // the payouts of the whole history, whatever the range
        return;
    }
    TabControls& controls = tabControls_[static_cast<std::size_t>(index)];
    if (controls.stale) {
        controls.stale = false;
        showTab(controls);
    }
}

// Empties the tab and fills it from analysis_ in a fixed order: the column choice first, as the
// chart reads it, then the chart, the note and the table, whose widths are measured last. Without
// an analysis it stops after the note, with an empty chart and table.
void AnalysisWindow::showTab(TabControls& controls) {
    QTableWidget* table = controls.table;
    // Sorting must be off while the cells go in: a sorted table moves a row as soon as its cell in
    // the sorted column is set, and the rest of that row would land in other rows.
    table->setSortingEnabled(false);
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(0);  // no numbered headers over an empty table
    if (controls.column != nullptr) {
        // Clearing and refilling the box changes its index, and each change would draw the chart.
        // It is drawn once below, when the choice is final.
        const QSignalBlocker quiet(controls.column);
        // An empty box gives -1, taken as the first column.
        const int chosen = std::max(0, controls.column->currentIndex());
        controls.column->clear();
        if (analysis_) {
            // The game comes from the analysis and not from cmbgame_, as the two can differ after
            // a refused range.
            const int columns = gameColumns(analysis_->game);
            for (int c = 0; c < columns; ++c) {
                controls.column->addItem(qtText(columnCaption(analysis_->game, c) + "の位"));
            }
            if (controls.tab == AnalysisTab::Frequency) {
                controls.column->addItem(qtText("全桁"));
            }
            // The choice is kept by position and cut to the last entry: 全桁 at index 4 for four
            // columns becomes index 3 for three, which is 全桁 again.
            controls.column->setCurrentIndex(std::min(chosen, controls.column->count() - 1));
        }
    }
    showChart(controls);
    // Built from the plain note every time, so that the line of an earlier range does not stay in
    // it.
    QString note = qtText(tabNote(controls.tab));
    if (analysis_) {
        if (const std::string exact = rangeNote(*analysis_, controls.tab); !exact.empty()) {
            note += qtText("\n" + exact);
        }
    }
    controls.note->setText(note);
    if (!analysis_) {
        return;
    }
    const AnalysisTable figures = analysisTable(*analysis_, controls.tab);
    table->setColumnCount(static_cast<int>(figures.headers.size()));
    QStringList headers;
    for (const std::string& header : figures.headers) {
        headers << qtText(header);
    }
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(static_cast<int>(figures.rows.size()));
    // -1 matches no column, so a table without a verdict gets no red cells.
    const int verdictColumn = figures.verdictColumn ? static_cast<int>(*figures.verdictColumn) : -1;
    for (std::size_t r = 0; r < figures.rows.size(); ++r) {
        for (std::size_t c = 0; c < figures.rows[r].size(); ++c) {
            const TableCell& cell = figures.rows[r][c];
            auto* item = new ValueItem(cell);
            const bool words = c == 0 || static_cast<int>(c) == verdictColumn;
            item->setTextAlignment((words ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            if (static_cast<int>(c) == verdictColumn && cell.sortValue != 0) {
                item->setForeground(kRed);
            }
            table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    table->setSortingEnabled(true);
    table->resizeColumnsToContents();
    // A header's text keeps its room beside the sort arrow, whichever column is sorted.
    const QStyle* style = table->style();
    const int room = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, table) +
                     2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table);
    const QFontMetrics headerText(table->horizontalHeader()->font());
    for (int c = 0; c < table->columnCount(); ++c) {
        // With a sort mark of 10 pixels and margins of 4, a header text of 40 needs 40 + 10 + 2 x
        // 4 = 58. The column keeps its own width where the cells already made it wider.
        const int header =
            headerText.horizontalAdvance(table->horizontalHeaderItem(c)->text()) + room;
        table->setColumnWidth(c, std::max(table->columnWidth(c), header));
    }
    if (tableUnderChart(controls.tab)) {
        // The hidden vertical header still knows the rows' heights, so its length is the height of
        // all rows together.
        const int height = 2 * table->frameWidth() +
                           table->horizontalHeader()->sizeHint().height() +
                           table->verticalHeader()->length();
        table->setFixedHeight(height);
        if (auto* splitter = qobject_cast<QSplitter*>(table->parentWidget())) {
            // The chart is offered the whole height, more than there is; as the table's height is
            // fixed, the splitter takes the excess from the chart.
            splitter->setSizes({splitter->height(), height});
        }
        return;
    }
    // The table takes the width of all its columns; the chart gives way.
    int width = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < table->columnCount(); ++c) {
        width += table->columnWidth(c);
    }
    // The sum has room for the vertical scroll bar even when none shows, so its appearing does not
    // cover the last column.
    table->setMinimumWidth(width);
}

// Draws a new chart for the chosen column, or an empty one without an analysis. A tab without a
// column choice passes 0.
void AnalysisWindow::showChart(TabControls& controls) {
    QChart* old = controls.chart->chart();
    if (analysis_) {
        const int column = controls.column != nullptr ? controls.column->currentIndex() : 0;
        controls.chart->setChart(bandChart(chartFigures(*analysis_, controls.tab, column)));
    } else {
        controls.chart->setChart(new QChart);
    }
    // setChart() hands the former chart back to the caller, so it is deleted here, and only once
    // the view has let go of it. Otherwise each redraw would leave one behind.
    delete old;
}

QWidget* AnalysisWindow::buildPayoutTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* note = new QLabel(qtText(popularityNote()), page);
    note->setObjectName("lblpayoutnote");
    note->setWordWrap(true);
    note->setFont(uiFont(kGothic, 9));
    layout->addWidget(note);
    tblpayout_ = new QTableWidget(page);
    tblpayout_->setObjectName("tblpayout");
    tblpayout_->setFont(uiFont(kGothic, 9));
    tblpayout_->verticalHeader()->setVisible(false);
    // As low as the other tables' rows, so that all its rows show at the opening size.
    tblpayout_->verticalHeader()->setDefaultSectionSize(20);
    tblpayout_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(tblpayout_, 1);
    return page;
}

// Reads the history once and then keeps the table until refresh() clears payoutFilled_. The cells
// are plain items and sorting stays off, so the rows keep the order popularityTable() gave them.
void AnalysisWindow::fillPayoutTab() {
    if (payoutFilled_) {
        return;
    }
    payoutFilled_ = true;
    const BusyCursor busy;
    const HistoryReading history = readWholeHistory(state_.dataFolder);
    const PopularityTable table =
        popularityTable(history.records, readFactsOrNone(state_.dataFolder));
    tblpayout_->setColumnCount(static_cast<int>(table.header.size()));
    tblpayout_->setRowCount(static_cast<int>(table.rows.size()));
    QStringList header;
    for (const std::string& h : table.header) {
        header << qtText(h);
    }
    tblpayout_->setHorizontalHeaderLabels(header);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(qtText(table.rows[r][c]));
            // The first two columns are set as words, the rest as figures.
            item->setTextAlignment((c < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            tblpayout_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    tblpayout_->resizeColumnsToContents();
}

// Prints the tab on screen. An analysis tab needs a result to print; 配当 does not, so it can be
// printed even when the range was refused.
void AnalysisWindow::print() {
    const bool payouts = static_cast<std::size_t>(tabs_->currentIndex()) >= tabControls_.size();
    if (!payouts && !analysis_) {
        // Without an analysis the summary line holds the refusal, which serves as the reason
        // nothing is printed.
        services_.messages.show(this, caution(lblsummary_->text().toStdString()));
        return;
    }
    QString caption;
    QString heading;
    QString note;
    QChartView* chart = nullptr;
    // Starts as the payout table, with no chart; the branch for an analysis tab replaces both.
    const QTableWidget* table = tblpayout_;
    if (payouts) {
        // The payouts are the whole history's, whatever the range.
        caption = qtText("配当");
        heading = caption;
        note = qtText(popularityNote());
    } else {
        TabControls& controls = tabControls_[static_cast<std::size_t>(tabs_->currentIndex())];
        caption = qtText(tabCaption(controls.tab));
        heading = caption + "  " + shownSummary_;
        note = controls.note->text();
        chart = controls.chart;
        table = controls.table;
    }
    // Captures the locals by reference, so it may be called only while print() is running.
    const auto paint = [&](QPainter& painter, QPagedPaintDevice& device) {
        return paintAnalysisTab(painter, device, heading, chart, note, *table);
    };
    // Gives, for example, "分析_出現回数.pdf", placed in the data folder.
    const QString pdf = qtText("分析_") + caption + ".pdf";
    if (auto notice =
            services_.printer.printPainted(this, paint, pathInFolder(state_.dataFolder, pdf))) {
        services_.messages.show(this, *notice);
    }
}

}  // namespace tevora::ui
