/*
 * Drives the statistics window through a main window with clicks and keys, and checks its cells
 * against digit counts taken straight from the sample drawings. Each test starts on a fresh test
 * bed; open() writes a history and triggers the menu action, then enterRange() and press() act on
 * the window as a user would. compareDigitCells() counts the drawings that open() kept in
 * drawings_, so open() must come first. The test bed gathers notices and printed documents, which
 * the tests inspect in place of real dialogs and paper.
 */
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "statistics/range_tally.h"
#include "ui/look.h"
#include "ui/window_printing.h"

using namespace tevora;

namespace {

// Digit counts per column (thousands first) of drawings first..last, straight from the texts.
std::array<std::array<int, 10>, 4> countDigits(const std::vector<std::string>& drawings, Game game,
                                               int first, int last) {
    // Stays all zero when last is below first, as for an empty history (1..0). For N3 the
    // thousands column is skipped and also stays zero, so it adds nothing to a total.
    std::array<std::array<int, 10>, 4> counts{};
    for (int r = first; r <= last; ++r) {
        // Drawings count from 1, the vector from 0.
        const std::string& text = drawings[r - 1];
        for (int column = game == Game::N4 ? 0 : 1; column < 4; ++column) {
            // The N3 digits stand at 0 to 2 and the N4 digits at 4 to 7, with index 3 skipped. The
            // N3 hundreds (column 1) are therefore text[0], and the N4 thousands (column 0)
            // text[4].
            const char digit = game == Game::N4 ? text[4 + column] : text[column - 1];
            ++counts[column][digit - '0'];
        }
    }
    return counts;
}

// In the column order of countDigits, thousands first, while the number in the name counts down:
// column 0 is lbl4 and column 3 is lbl1.
const char* const kColumnCells[4] = {"lbl4", "lbl3", "lbl2", "lbl1"};

}  // namespace

class StatisticsWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;
    // Borrowed from bed_ and set anew by init(); not to be used once cleanup() has reset the bed.
    ui::MainWindow* main_ = nullptr;
    std::vector<std::string> drawings_;

    // The history is written before the action is triggered, because the window already shows a
    // tally when it opens.
    QWidget* open(int drawingCount) {
        drawings_ = test::sampleDrawings(drawingCount);
        bed_->writeHistory(drawings_);
        main_->findChild<QAction*>("mnu3")->trigger();
        return main_->childWindow("frmstatistics");
    }
    template <class T>
    T* control(QWidget* window, const QString& name) {
        return test::child<T>(window, name);
    }
    // Cells are named with their index in brackets: name "lbl4" and index 3 give "lbl4(3)".
    QString cellText(QWidget* window, const char* name, int index) {
        return control<QLabel>(window, QString("%1(%2)").arg(name).arg(index))->text();
    }
    // Fills the start box, then the end box. The click must empty a box first, or the keys would
    // add to the old text. By default a failed QCOMPARE leaves only this helper, so the calling
    // test still runs on, though marked as failed.
    void enterRange(QWidget* window, const char* start, const char* end) {
        for (auto [box, value] : {std::pair{"txtkai0", start}, std::pair{"txtkai1", end}}) {
            auto* edit = control<QLineEdit>(window, box);
            QTest::mouseClick(edit, Qt::LeftButton);
            QCOMPARE(edit->text(), QString());
            QTest::keyClicks(edit, value);
        }
    }
    void press(QWidget* window, const char* button) { test::click(window, button); }
    // Compares all ten digits in the four columns and their totals. For N3 the thousands cells
    // must show a star, and the total covers the other three columns.
    void compareDigitCells(QWidget* window, Game game, int first, int last) {
        const auto counts = countDigits(drawings_, game, first, last);
        for (int d = 0; d < 10; ++d) {
            int total = 0;
            for (int column = 0; column < 4; ++column) {
                const bool shown = game == Game::N4 || column > 0;
                QCOMPARE(cellText(window, kColumnCells[column], d),
                         shown ? QString::number(counts[column][d]) : QString("*"));
                total += counts[column][d];
            }
            QCOMPARE(cellText(window, "lbltotal", d), QString::number(total));
        }
    }

  private Q_SLOTS:
    void initTestCase() { ui::installFontSubstitutions(); }

    void init() {
        bed_ = std::make_unique<test::WindowTestBed>();
        main_ = bed_->open<ui::MainWindow>();
        // Focus and mouse events need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }

    void cleanup() { bed_.reset(); }

    // The start is 29 before the last drawing but not below 1: 100 drawings give 71, 30 give 1,
    // and 10 also give 1. Without drawings the start box is empty, and first 1 with last 0 makes a
    // range whose counts are all zero.
    void opensOnTheLastThirtyDrawings_data() {
        QTest::addColumn<int>("drawings");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("first");
        QTest::newRow("100 drawings") << 100 << "71" << 71;
        QTest::newRow("30 drawings") << 30 << "1" << 1;
        QTest::newRow("10 drawings") << 10 << "1" << 1;
        QTest::newRow("no drawing") << 0 << "" << 1;
    }

    void opensOnTheLastThirtyDrawings() {
        QFETCH(int, drawings);
        QFETCH(QString, start);
        QFETCH(int, first);
        QWidget* window = open(drawings);
        QVERIFY(window != nullptr);
        auto* txtkai1 = control<QLineEdit>(window, "txtkai1");
        // Focus arrives through the event loop, so this retries for a while instead of checking
        // once.
        QTRY_VERIFY(txtkai1->hasFocus());
        QCOMPARE(txtkai1->text(), QString());
        QCOMPARE(control<QLineEdit>(window, "txtkai0")->text(), start);
        compareDigitCells(window, Game::N4, first, drawings);
        auto* label11 = control<QLabel>(window, "Label11");
        QCOMPARE(label11->text(), QString("４"));
        QCOMPARE(label11->palette().color(QPalette::WindowText), ui::kNavy);
        QCOMPARE(bed_->state->recordCount, drawings);
        QVERIFY(bed_->messages.notices.empty());
    }

    void eachRangeBoxTellsItsDrawingsDate() {
        // 1339 was Wednesday 2004-06-30; the calendar gives the later dates.
        bed_->setJapanTime(20040708, 12, 0);  // the day of drawing 1345
        QWidget* window = open(1345);
        auto* txtkai0 = control<QLineEdit>(window, "txtkai0");
        // The last thirty of 1345 drawings begin at 1345 - 29 = 1316.
        QCOMPARE(txtkai0->text(), QString("1316"));
        QCOMPARE(txtkai0->toolTip(), QString());  // before the calendar, no date is known
        QTest::mouseClick(txtkai0, Qt::LeftButton);
        QTest::keyClicks(txtkai0, "1341");
        // Two weekdays on from drawing 1339: 1340 falls on Thursday 1 July and 1341 on Friday 2
        // July.
        QCOMPARE(txtkai0->toolTip(), QString::fromUtf8("2004/07/02(金)"));
        auto* txtkai1 = control<QLineEdit>(window, "txtkai1");
        QTest::keyClicks(txtkai1, "1346");
        // Drawing 1345 falls on Thursday 8 July, the day the clock is set to, so 1346 is still to
        // come on Friday and its date carries the mark 予定.
        QCOMPARE(txtkai1->toolTip(), QString::fromUtf8("2004/07/09(金) 予定"));
    }

    // The end box is empty after opening, so pressing the button at once must give the notice and
    // leave the opening tally in the cells.
    void n4RightAfterOpeningFindsTheRangeNotEntered() {
        QWidget* window = open(100);
        const QString before = cellText(window, "lbl4", 3);
        press(window, "cmdn4");
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0], caution(std::string(kRangeNotEntered)));
        QCOMPARE(cellText(window, "lbl4", 3), before);
    }

    void n3TallyShowsStarsInTheThousandsCells() {
        QWidget* window = open(100);
        enterRange(window, "1", "100");
        press(window, "cmdn3");
        QVERIFY(bed_->messages.notices.empty());
        compareDigitCells(window, Game::N3, 1, 100);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(cellText(window, "lblg4", k), QString("*"));
            QCOMPARE(cellText(window, "lbld4", k), QString("*"));
        }
        int pairs = 0;
        for (int k = 0; k < 4; ++k) {
            pairs += cellText(window, "lblg1", k).toInt();
        }
        // Each drawing but the first forms a pair with the one before it, so 100 drawings from
        // drawing 1 give 99 pairs, spread over the four cells of the column.
        QCOMPARE(pairs, 99);
        QCOMPARE(control<QLabel>(window, "Label11")->text(), QString("３"));
        test::saveScreenshot(window, "statistics_n3.png");
    }

    // A start of "12.5" counts as 12, so the first tally covers 12 to 60. The second range runs
    // backwards and is refused; the cells keep the N4 counts, while Label11 already shows the ３ of
    // the button pressed.
    void invalidN3RangeAfterAnN4TallyKeepsTheN4Counts() {
        QWidget* window = open(100);
        enterRange(window, "12.5", "60");
        press(window, "cmdn4");
        QVERIFY(bed_->messages.notices.empty());
        compareDigitCells(window, Game::N4, 12, 60);
        enterRange(window, "60", "12");
        press(window, "cmdn3");
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0], caution(std::string(kRangeInvalid)));
        compareDigitCells(window, Game::N4, 12, 60);
        QCOMPARE(control<QLabel>(window, "Label11")->text(), QString("３"));
    }

    // Five Tabs lead from the end box through the other controls and back to it. Both boxes held
    // text before, 71 from opening and the typed 90, so finding them empty shows that reaching
    // them by keyboard clears them as a click does.
    void tabOrderEmptiesEachRangeBoxItReaches() {
        QWidget* window = open(100);
        auto* txtkai1 = control<QLineEdit>(window, "txtkai1");
        QTRY_VERIFY(txtkai1->hasFocus());
        QTest::keyClicks(txtkai1, "90");
        const char* order[] = {"cmdn4", "cmdn3", "txtkai0", "cmdprt", "txtkai1"};
        for (const char* name : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(name));
        }
        QCOMPARE(control<QLineEdit>(window, "txtkai0")->text(), QString());
        QCOMPARE(txtkai1->text(), QString());
    }

    void coloursAndTheRankFrameOutsideTheWindow() {
        QWidget* window = open(40);
        struct Expect {
            const char* name;
            QColor colour;
        };
        const Expect cells[] = {
            {"lbl4(0)", ui::kLightGreen},     {"lbl3(5)", ui::kLightYellow},
            {"lbl2(9)", ui::kLightGreen},     {"lbl1(2)", ui::kLightYellow},
            {"lbltotal(7)", ui::kLightGreen}, {"lblg4(0)", ui::kLightGreen},
            {"lblg1(1)", ui::kLightGreen},    {"lblg3(2)", ui::kLightYellow},
            {"lbld2(1)", ui::kLightGreen},    {"lbld1(3)", ui::kLightYellow},
        };
        for (const Expect& e : cells) {
            auto* label = control<QLabel>(window, e.name);
            QVERIFY2(ui::backgroundOf(label) == e.colour, e.name);
            QVERIFY2(label->frameShape() == QFrame::Box, e.name);
        }
        // Found by its title among all group boxes; its left edge must lie at or beyond the
        // window's right edge, so that none of it is seen.
        QGroupBox* ranks = nullptr;
        for (auto* box : window->findChildren<QGroupBox*>()) {
            if (box->title() == QString("桁別出現順位")) {
                ranks = box;
            }
        }
        QVERIFY(ranks != nullptr);
        QVERIFY(ranks->x() >= window->width());
        for (const char* name : {"lbl4(12)", "lbl1(21)", "lbltotal(11)", "lbltotal(20)"}) {
            QCOMPARE(control<QLabel>(ranks, name)->text(), QString());
        }
        QCOMPARE(window->size(), QSize(355, 502));
    }

    // Every caption and count inside the window shows whole at the fonts the window uses.
    void everyTextFitsItsControl() {
        QWidget* window = open(100);
        enterRange(window, "1", "100");
        press(window, "cmdn4");
        const QRect inside = window->rect();
        for (QLabel* label : window->findChildren<QLabel*>()) {
            const QRect where(label->mapTo(window, QPoint(0, 0)), label->size());
            // Labels wholly outside the window, such as those in the rank frame, are never seen
            // and need not fit.
            if (label->text().isEmpty() || !inside.intersects(where)) {
                continue;
            }
            const QString what = label->objectName() + " " + label->text();
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                         qPrintable(what));
            } else {
                const QFontMetrics metrics(label->font());
                // QLabel's indent is negative when unset, so it is raised to 0 before being
                // allowed for on both sides.
                QVERIFY2(
                    metrics.horizontalAdvance(label->text()) + 2 * std::max(label->indent(), 0) <=
                        room.width(),
                    qPrintable(what));
                QVERIFY2(metrics.height() <= room.height() + 2, qPrintable(what));
            }
            // Only labels placed directly on the window must lie wholly inside it; those within a
            // frame are exempt.
            QVERIFY2(inside.contains(where) || label->parentWidget() != window, qPrintable(what));
        }
        test::saveScreenshot(window, "statistics_window.png");
    }

    void screenPrintDrawsTheWindowForThePrinter_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("printed") << false;
        QTest::newRow("PDF cannot be written") << true;
    }

    // Both cases must hand the printer one complete page with the same content and suggested file
    // name. A failure adds exactly one notice, and the tally on screen stays as it was either way.
    void screenPrintDrawsTheWindowForThePrinter() {
        QFETCH(bool, fails);
        QWidget* window = open(100);
        enterRange(window, "1", "100");
        press(window, "cmdn3");
        const QString before = cellText(window, "lbl1", 3);
        if (fails) {
            bed_->printer.failure = caution("PDFファイル「x.pdf」に書き込むことができません。");
        }

        press(window, "cmdprt");
        QCOMPARE(bed_->printer.documents.size(), std::size_t{1});
        const auto& doc = bed_->printer.documents[0];
        QVERIFY(doc.lines.empty());
        QCOMPARE(doc.pages, 1);
        // Texts and lines drawn for the page, no picture of the screen.
        test::savePdf(doc.pdf, "statistics_print.pdf");
        QVERIFY(!test::pdfHasImages(doc.pdf));
        const QString printed = test::pdfText(doc.pdf);
        for (const char* shown : {"桁別出現回数", "種類別出現回数", "ﾅﾝﾊﾞｰｽﾞ", "画面印刷"}) {
            QVERIFY2(printed.contains(QString::fromUtf8(shown)), shown);
        }
        QVERIFY(printed.contains(before));
        QCOMPARE(doc.suggestedPdf,
                 QString::fromStdString((bed_->folder.path() / "統計_画面.pdf").string()));
        QCOMPARE(bed_->messages.notices.size(), fails ? std::size_t{1} : std::size_t{0});
        QCOMPARE(cellText(window, "lbl1", 3), before);
    }

    // The print shows as much of each range box as the screen does: four-digit drawings whole.
    void screenPrintShowsTheRangeBoxesWhole() {
        QWidget* window = open(7100);
        enterRange(window, "7078", "7099");
        press(window, "cmdn4");
        // Drawn as for a printer: many dots to the window's pixel, glyphs at their own widths.
        constexpr int kDots = 8;
        const QImage screen = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage printed(screen.size() * kDots, QImage::Format_RGB32);
        // Size and resolution grow by the same factor, so the page keeps the window's physical
        // size and only gains finer dots.
        printed.setDotsPerMeterX(screen.dotsPerMeterX() * kDots);
        printed.setDotsPerMeterY(screen.dotsPerMeterY() * kDots);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&printed);
            ui::paintWindow(painter, *window);
        }
        // How far the ink of the text reaches inside the box's border, in window pixels.
        const auto inkWidth = [](const QImage& image, QRect box, int dots) {
            // Takes the box from window pixels to image dots, then trims two window pixels from
            // each side so that the border is not taken for text. At 8 dots, a box 60 wide becomes
            // 480 dots, less 16 on either side: 448.
            box = QRect(box.topLeft() * dots, box.size() * dots)
                      .adjusted(2 * dots, 2 * dots, -2 * dots, -2 * dots);
            int first = -1;
            int last = -1;
            for (int x = box.left(); x <= box.right(); ++x) {
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    // One dark dot is enough for a column, hence the break. The first such column
                    // fixes first and each later one moves last.
                    if (qGray(image.pixel(x, y)) < 128) {
                        first = first < 0 ? x : first;
                        last = x;
                        break;
                    }
                }
            }
            // Dots back to window pixels, both end columns included: columns 100 to 299 at 8 dots
            // give 200 / 8 = 25. An area without ink gives 0.
            return first < 0 ? 0.0 : (last - first + 1) / static_cast<double>(dots);
        };
        for (const char* name : {"txtkai0", "txtkai1"}) {
            auto* box = control<QLineEdit>(window, name);
            const QRect area(box->mapTo(window, QPoint(0, 0)), box->size());
            // The same text in the same printed font, drawn where nothing cuts it.
            QImage free(QSize(200, 60) * kDots, QImage::Format_RGB32);
            free.setDotsPerMeterX(printed.dotsPerMeterX());
            free.setDotsPerMeterY(printed.dotsPerMeterY());
            // A new QImage holds undefined pixels, which could count as ink.
            free.fill(Qt::white);
            {
                QPainter painter(&free);
                painter.scale(kDots, kDots);
                QFont font = box->font();
                // The painter is scaled by kDots and the image's resolution is kDots times higher
                // too, so a point size would grow twice. This takes one factor back: at 96 dpi, 9
                // points become 9 * 96 / 768 = 1.125, which is 12 units before scaling, as on
                // screen.
                font.setPointSizeF(font.pointSizeF() * box->logicalDpiY() / free.logicalDpiY());
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(QPoint(20, 40), box->text());
            }
            const double whole = inkWidth(free, QRect(QPoint(0, 0), QSize(200, 60)), kDots);
            const double print = inkWidth(printed, area, kDots);
            // Half a window pixel allows for rounding; text cut off at the box's edge would print
            // narrower than the free copy. The test for ink keeps two blank areas from passing as
            // equal.
            QVERIFY2(
                whole > 0 && std::abs(print - whole) <= 0.5,
                qPrintable(QString("%1: %2 px printed of %3").arg(name).arg(print).arg(whole)));
            // And about as wide as on screen.
            QVERIFY(std::abs(inkWidth(screen, area, 1) - whole) <= 2);
        }
        press(window, "cmdprt");
        test::savePdf(bed_->printer.documents.back().pdf, "statistics_print_4digits.pdf");
    }

    void longHistoryCountsShrinkToFitTheirCells() {
        QWidget* window = open(3000);
        enterRange(window, "1", "3000");
        press(window, "cmdn4");
        auto* total = control<QLabel>(window, "lbltotal(0)");
        // 3000 drawings hold 12000 N4 digits, about 1200 for each digit. The total must really
        // have four characters, or the width check below would not try the tight case.
        QCOMPARE(total->text().size(), 4);
        QVERIFY(QFontMetrics(total->font()).horizontalAdvance(total->text()) <=
                total->contentsRect().width());
        test::saveScreenshot(window, "statistics_long_history.png");
        test::saveScreenshot(main_, "statistics_in_main_window.png");
    }
};

QTEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
