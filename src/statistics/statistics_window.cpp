/*
 * Lays out the statistics window at fixed positions, with one label for each count, and fills the
 * labels from tallies over a range of drawings. Control comes in two ways: showLatest picks the
 * range itself, on opening and when the data files change, while tally uses the range in the two
 * boxes when a game button is pressed. Both hand their texts to writeCells, and a tally that stops
 * leaves the old counts standing. followsLatest_ says whether the range is still the window's own
 * choice, and shownGame_ which game a refresh counts.
 */
#include "statistics/statistics_window.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "store/draw_calendar.h"
#include "store/drawings_due.h"
#include "ui/busy_cursor.h"
#include "ui/controls.h"
#include "ui/window_printing.h"

namespace tevora::ui {

namespace {

constexpr int kCellWidth = 420;
// Taller than the row step of 300, so that neighbouring rows overlap by 15 and their borders fall
// together. The row headers do the same sideways: one starting at 300 with width 495 ends at 795,
// and the counts begin at 780.
constexpr int kCellHeight = 315;
constexpr double kCountPoints = 12;
// Four-digit counts of a long history do not fit a cell at the grid's size; they shrink to this.
constexpr double kSmallestCountPoints = 7.5;

QLabel* plainLabel(QWidget* parent, const QString& caption, const QFont& font, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->setFont(font);
    label->move(px(left), px(top));
    // Comes after the font is set, since the size is worked out from it.
    label->adjustSize();
    return label;
}

// A bordered grid cell on a light background.
QLabel* cell(QWidget* parent, const QString& name, const QString& caption, const QFont& font,
             const QColor& colour, Qt::Alignment alignment, int left, int top,
             int width = kCellWidth) {
    QLabel* label =
        addBoxedLabel(parent, name, caption, left, top, width, kCellHeight, font, colour);
    // Must be set explicitly: setCount subtracts the indent from the room on both sides, and
    // QLabel's default of -1 would add to the room instead.
    label->setIndent(1);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// Starts empty; writeCells supplies the text and the font that fits it.
QLabel* countCell(QWidget* parent, const QString& name, const QColor& colour, int left, int top) {
    return cell(parent, name, QString(), uiFont(kPGothic, kCountPoints), colour, Qt::AlignRight,
                left, top);
}

// Shows a count at the cell's font size, or smaller when it would not fit whole.
void setCount(QLabel* label, const QString& count) {
    // The room is what the border and the indent on both sides leave.
    const int room = label->contentsRect().width() - 2 * label->indent();
    QFont font = uiFont(kPGothic, kCountPoints);
    // Starts from 12 points on each call, so a cell that once held a long count returns to full
    // size for a short one. The steps run 12, 11.25, 10.5 and so on down to 7.5, where the loop
    // ends even if the count is still too wide.
    while (font.pointSizeF() > kSmallestCountPoints &&
           QFontMetrics(font).horizontalAdvance(count) > room) {
        font.setPointSizeF(font.pointSizeF() - 0.75);
    }
    label->setFont(font);
    label->setText(count);
}

void horizontalLine(QWidget* parent, const QString& name, int left, int right, int y) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // The length is given by its ends, so 3360 to 5220 is 1860 wide. The thickness is one pixel
    // and does not go through px().
    line->setGeometry(px(left), px(y), px(right - left), 1);
}

// Builds names such as "lblhead(3)" from a base name and an index.
QString indexed(const char* name, int index) {
    return QString("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

// Ordered like the tally's columns, thousands first, so column 0 is lbl4 and column 3 is lbl1. The
// two name tables below keep the same order, and writeCells relies on it when it matches counts to
// labels.
const char* const kColumnCellNames[kTallyColumns] = {"lbl4", "lbl3", "lbl2", "lbl1"};
const char* const kOddEvenNames[kTallyColumns] = {"lblg4", "lblg3", "lblg2", "lblg1"};
const char* const kSmallLargeNames[kTallyColumns] = {"lbld4", "lbld3", "lbld2", "lbld1"};

// The shape shared by "桁別出現回数" and "桁別出現順位": digit headers, five rows. The cells of
// row r are named rowNames[r](firstIndex[r] + d).
struct GridCells {
    std::array<std::array<QLabel*, 10>, kTallyColumns> columns{};
    std::array<QLabel*, 10> totals{};
};

// The two first indexes shift the names of the count cells so that two grids in one window do not
// share them: with 12 the thousands row runs from lbl4(12) to lbl4(21), with 0 from lbl4(0) to
// lbl4(9). The labels belong to the box; the result just points at them.
GridCells columnGrid(QGroupBox* box, const std::array<QString, 10>& headers, int columnFirst,
                     int totalFirst) {
    const QFont headerFont = uiFont(kGothic, 11.25, true);
    for (int d = 0; d < 10; ++d) {
        cell(box, indexed("lblhead", d), headers[d], headerFont, kLightYellow, Qt::AlignHCenter,
             780 + kCellWidth * d, 600);
    }
    const char* const rowHeaders[kTallyColumns] = {" 千", " 百", " 十", " 一"};
    GridCells cells;
    for (int column = 0; column < kTallyColumns; ++column) {
        // The four rows stand at 900, 1200, 1500 and 1800, and the totals continue the step at
        // 2100. The colours alternate from green, so the totals row is green again.
        const int top = 900 + 300 * column;
        const QColor& colour = column % 2 == 0 ? kLightGreen : kLightYellow;
        cell(box, indexed("lblrow", column), qtText(rowHeaders[column]), headerFont, colour,
             Qt::AlignLeft, 300, top, 495);
        for (int d = 0; d < 10; ++d) {
            cells.columns[column][d] =
                countCell(box, indexed(kColumnCellNames[column], columnFirst + d), colour,
                          780 + kCellWidth * d, top);
        }
    }
    cell(box, indexed("lblrow", kTallyColumns), qtText("合計"), uiFont(kGothic, 9, true),
         kLightGreen, Qt::AlignHCenter, 300, 2100, 495);
    for (int d = 0; d < 10; ++d) {
        cells.totals[d] = countCell(box, indexed("lbltotal", totalFirst + d), kLightGreen,
                                    780 + kCellWidth * d, 2100);
    }
    return cells;
}

}  // namespace

// The builders come first because the tab order and showLatest use the controls they create.
// showLatest stands last, as it writes into the count cells and the range boxes.
StatisticsWindow::StatisticsWindow(AppState& state, UiServices& services, QWidget* parent)
    : QWidget(parent), state_(state), services_(services) {
    setObjectName("frmstatistics");
    setWindowTitle(qtText("統計 by Tevora"));
    setFixedSize(px(5325), px(7530));
    setFont(uiFont(kGothic, 12));

    buildRangeLine();
    horizontalLine(this, "linrange", 60, 5400, 600);
    buildGameLine();
    horizontalLine(this, "lingame", 60, 5400, 1260);
    buildColumnGrid();
    buildKindGrid();
    buildExplanation();
    buildRankGrid();

    // The order starts at the end of the range, goes through the N4 and N3 buttons to its start,
    // and finishes at the print button.
    setTabOrder(txtkai1_, cmdn4_);
    setTabOrder(cmdn4_, cmdn3_);
    setTabOrder(cmdn3_, txtkai0_);
    setTabOrder(txtkai0_, cmdprt_);
    // Whoever focuses the window focuses the first control of the order.
    setFocusProxy(txtkai1_);

    showLatest(Game::N4, true);
}

// Shows the latest drawings for a game and puts their range into the boxes. The inner block ends
// the busy cursor before a message can open, so the user does not answer it under a waiting
// cursor.
void StatisticsWindow::showLatest(Game game, bool opening) {
    std::optional<Notice> notice;
    {
        BusyCursor busy;
        // Read before the boxes are set, because setting them triggers showRangeDates, which takes
        // the dates from facts_.
        facts_ = readFactsOrNone(state_.dataFolder);
        const DefaultViewOutcome view = defaultView(state_);
        txtkai0_->setText(qtText(view.startText));
        txtkai1_->setText(qtText(view.endText));
        TallyOutcome shown = view.tally;
        // The default view counts N4. For N3 it serves to find the range, which is then counted
        // again for that game; if the default tally stopped, its own outcome is shown instead.
        if (game != Game::N4 && view.tally.cells) {
            shown = rangeTally(state_, game, view.startText, view.endText, RangeChecks::Apply);
        }
        if (shown.cells) {
            writeCells(*shown.cells);
        }
        label11_->setText(qtText(shown.gameIndicator));
        // The label has no fixed size, so it is fitted to the text just set.
        label11_->adjustSize();
        notice = shown.notice;
    }
    // A refresh repeats no notice the window already gave.
    const bool repeated = !opening && notice == lastNotice_;
    // A refresh without a notice clears this, so a trouble that goes away and comes back is
    // reported again.
    lastNotice_ = notice;
    // Kept for dataFilesChanged, which refreshes the same game.
    shownGame_ = game;
    if (notice && !repeated) {
        services_.messages.show(this, *notice);
    }
}

// Moves the range along with the history until the user types in a range box. A press of a game
// button does not end this: after N3 over an untouched range of 71 to 100, a newly stored drawing
// 101 brings the N3 counts of 72 to 101.
void StatisticsWindow::dataFilesChanged() {
    if (followsLatest_) {
        showLatest(shownGame_, false);
    }
}

void StatisticsWindow::buildRangeLine() {
    const QFont font = uiFont(kGothic, 12);
    plainLabel(this, qtText("第"), font, 180, 180)->setObjectName("lbldai");
    plainLabel(this, qtText("回から第"), font, 1080, 180)->setObjectName("lblkara");
    plainLabel(this, qtText("回までの統計"), font, 2760, 180)->setObjectName("lblmade");
    auto rangeBox = [this, &font](const char* name, int left) {
        QLineEdit* box = addLineBox(this, name, left, 120, 555, 360);
        box->setFont(font);
        box->setMaxLength(4);
        preferHalfWidthDigits(box);
        // Four digits fill the box; the usual inner margins would cut the last one.
        box->setTextMargins(-1, 0, -1, 0);
        // Lets eventFilter empty the box when it is entered.
        box->installEventFilter(this);
        return box;
    };
    txtkai0_ = rangeBox("txtkai0", 480);
    txtkai1_ = rangeBox("txtkai1", 2160);
    // Connected once both boxes exist, because showRangeDates goes through the two of them
    // whichever one changed.
    for (QLineEdit* box : {txtkai0_, txtkai1_}) {
        // Typing alone ends the following; the texts showLatest sets send no textEdited.
        connect(box, &QLineEdit::textEdited, this, [this] { followsLatest_ = false; });
        connect(box, &QLineEdit::textChanged, this, &StatisticsWindow::showRangeDates);
    }
}

// The layout has no room beside the boxes: each box tells its drawing's date as its tip.
void StatisticsWindow::showRangeDates() {
    for (QLineEdit* box : {txtkai0_, txtkai1_}) {
        box->setToolTip(qtText(
            drawingDateText(facts_, box->text().toStdString(), state_.recordCount, state_.now())));
    }
}

void StatisticsWindow::buildGameLine() {
    QLabel* numbers = plainLabel(this, qtText("ﾅﾝﾊﾞｰｽﾞ"), uiFont(kGothic, 12, true), 180, 900);
    numbers->setObjectName("lblnumbers");
    setTextColour(numbers, kNavy);

    // Created without text; showLatest and tally write the game into it and fit its size.
    label11_ = new QLabel(this);
    label11_->setObjectName("Label11");
    label11_->setFont(uiFont(kGothic, 26.25, true));
    label11_->setAlignment(Qt::AlignCenter);
    label11_->move(px(1290), px(720));
    setTextColour(label11_, kNavy);

    auto button = [this](const char* name, const char* caption, int left, int width) {
        return addButton(this, name, caption, left, 720, width, 435, uiFont(kGothic, 9.75));
    };
    cmdn4_ = button("cmdn4", "Ｎ４集計", 1860, 1035);
    cmdn3_ = button("cmdn3", "Ｎ３集計", 3000, 1035);
    cmdprt_ = button("cmdprt", "画面印刷", 4140, 1095);
    connect(cmdn4_, &QPushButton::clicked, this, [this] { tally(Game::N4); });
    connect(cmdn3_, &QPushButton::clicked, this, [this] { tally(Game::N3); });
    connect(cmdprt_, &QPushButton::clicked, this, [this] {
        printWindowImage(*this, services_, state_.dataFolder, qtText("統計_画面.pdf"));
    });
}

void StatisticsWindow::buildColumnGrid() {
    QGroupBox* box =
        addFrame(this, "frakaisu", "桁別出現回数", 0, 1380, 5295, 2775, uiFont(kGothic, 12));
    std::array<QString, 10> headers;
    for (int d = 0; d < 10; ++d) {
        headers[d] = QString(" %1").arg(d);
    }
    // Header d stands above the counts of digit d, so the column of a cell is the digit it counts.
    const GridCells cells = columnGrid(box, headers, 0, 0);
    lbl_ = cells.columns;
    lbltotal_ = cells.totals;
}

void StatisticsWindow::buildKindGrid() {
    QGroupBox* box =
        addFrame(this, "frakind", "種類別出現回数", 0, 4200, 3315, 3315, uiFont(kGothic, 12));
    const QFont headerFont = uiFont(kGothic, 11.25, true);
    const QFont kindFont = uiFont(kGothic, 10.5);
    cell(box, indexed("lblkindhead", 0), qtText("前回"), kindFont, kLightYellow, Qt::AlignHCenter,
         300, 420, 555);
    cell(box, indexed("lblkindhead", 1), qtText("今回"), kindFont, kLightYellow, Qt::AlignHCenter,
         840, 420, 555);
    const char* const columnHeaders[kTallyColumns] = {"千", "百", "十", "一"};
    const int columnLeft[kTallyColumns] = {1380, 1800, 2220, 2640};
    for (int column = 0; column < kTallyColumns; ++column) {
        cell(box, indexed("lblkindhead", 2 + column), qtText(columnHeaders[column]), headerFont,
             kLightYellow, Qt::AlignHCenter, columnLeft[column], 420);
    }
    struct Row {
        const char* previous;
        const char* current;
    };
    // The rows follow the index of the counts, 2 x previous + current, with even and small as 0,
    // odd and large as 1. Row 1 is even then odd (k = 1); row 6 is large then small, k = 6 % 4 =
    // 2.
    const Row rows[8] = {{"偶数", "偶数"}, {"偶数", "奇数"}, {"奇数", "偶数"}, {"奇数", "奇数"},
                         {"小数", "小数"}, {"小数", "大数"}, {"大数", "小数"}, {"大数", "大数"}};
    // The step is 300 within a block and 360 between 1620 and 1980, which sets the odd and even
    // rows apart from the small and large ones.
    const int rowTop[8] = {720, 1020, 1320, 1620, 1980, 2280, 2580, 2880};
    for (int r = 0; r < 8; ++r) {
        const int k = r % 4;
        // Rows that start from an even or a small digit are green.
        const QColor& colour = k < 2 ? kLightGreen : kLightYellow;
        // The two header cells of row r take the indexes 2r and 2r + 1, so the names run from
        // lblkind(0) to lblkind(15) without a repeat.
        cell(box, indexed("lblkind", 2 * r), qtText(rows[r].previous), kindFont, colour,
             Qt::AlignHCenter, 300, rowTop[r], 555);
        cell(box, indexed("lblkind", 2 * r + 1), qtText(rows[r].current), kindFont, colour,
             Qt::AlignHCenter, 840, rowTop[r], 555);
        const auto& names = r < 4 ? kOddEvenNames : kSmallLargeNames;
        // Has to be a reference: the labels go into the window's own arrays, and a copy would
        // leave those without them.
        auto& cells = r < 4 ? lblg_ : lbld_;
        for (int column = 0; column < kTallyColumns; ++column) {
            cells[column][k] =
                countCell(box, indexed(names[column], k), colour, columnLeft[column], rowTop[r]);
        }
    }
}

void StatisticsWindow::buildExplanation() {
    const QFont font = uiFont(kGothic, 9);
    int count = 0;
    // The counter is captured by reference, so the notes are named in the order they are made,
    // lblex(0) to lblex(5). The width is taken from the left edge so that all end at 5280: 1860
    // for a note at 3420, 1560 for the one at 3720.
    auto note = [this, &font, &count](const char* caption, int left, int top, int height) {
        QLabel* label =
            addLabel(this, indexed("lblex", count++), caption, left, top, 5280 - left, height);
        label->setFont(font);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    };
    note("種類別出現回数の見方    (例)", 3420, 4440, 420);
    horizontalLine(this, "linex(0)", 3360, 5220, 4860);
    note("偶数奇数 ：", 3420, 5160, 300);
    note("前回偶数が今回奇数となった回数を示す", 3420, 5460, 480);
    horizontalLine(this, "linex(1)", 3360, 5220, 5940);
    note("大数小数 ：", 3420, 6060, 300);
    note("前回大数が今回小数となった回数を示す", 3420, 6360, 480);
    note("大数 ： ５ ～ ９  小数 ： ０ ～ ４", 3720, 6900, 600);
}

void StatisticsWindow::buildRankGrid() {
    // Lies beyond the window's right edge; nothing writes into it.
    QGroupBox* box =
        addFrame(this, "frajuni", "桁別出現順位", 5520, 1380, 5295, 2775, uiFont(kGothic, 12));
    std::array<QString, 10> headers;
    // The headers here are ranks, not digits: cell 0 is rank 1 and cell 9 rank 10. The last one
    // goes without the leading space because it has two characters.
    for (int d = 0; d < 9; ++d) {
        headers[d] = QString(" %1").arg(d + 1);
    }
    headers[9] = "10";
    // The returned pointers are not kept; the labels live on as children of the box.
    columnGrid(box, headers, 12, 11);
}

// Empties a range box as it is entered, so a new number can be typed straight away, and then lets
// the box handle the event as usual.
bool StatisticsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == txtkai0_ || watched == txtkai1_)) {
        // Its own context menu hands the focus back without the box being entered anew.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            static_cast<QLineEdit*>(watched)->clear();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Counts the range in the boxes as it stands, with the range checks on. The results are copied out
// of the block so that the message opens after the busy cursor has ended.
void StatisticsWindow::tally(Game game) {
    std::optional<Notice> notice;
    std::string indicator;
    {
        BusyCursor busy;
        const TallyOutcome outcome = rangeTally(state_, game, txtkai0_->text().toStdString(),
                                                txtkai1_->text().toStdString(), RangeChecks::Apply);
        if (outcome.cells) {
            writeCells(*outcome.cells);
        }
        notice = outcome.notice;
        indicator = outcome.gameIndicator;
        // A tally that stopped leaves the old counts on screen, so the game a refresh will count
        // stays the one those belong to.
        if (outcome.cells) {
            shownGame_ = game;
        }
    }
    if (notice) {
        services_.messages.show(this, *notice);
    }
    // Written after the message is closed, and also when the tally stopped, so it names the game
    // asked for last.
    label11_->setText(qtText(indicator));
    label11_->adjustSize();
}

// Puts a whole set of texts into the labels, so no cell keeps a count from an earlier tally. The
// texts arrive ready made, with "*" for the thousands of an N3 tally, and are not read as numbers
// here.
void StatisticsWindow::writeCells(const StatisticsCells& cells) {
    for (int column = 0; column < kTallyColumns; ++column) {
        for (int d = 0; d < 10; ++d) {
            setCount(lbl_[column][d], qtText(cells.digits[column][d]));
        }
        for (int k = 0; k < 4; ++k) {
            setCount(lblg_[column][k], qtText(cells.oddEven[column][k]));
            setCount(lbld_[column][k], qtText(cells.smallLarge[column][k]));
        }
    }
    // Totals are by digit across the columns, so they stand outside the column loop.
    for (int d = 0; d < 10; ++d) {
        setCount(lbltotal_[d], qtText(cells.totals[d]));
    }
}

}  // namespace tevora::ui
