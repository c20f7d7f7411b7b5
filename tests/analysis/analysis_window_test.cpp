// The analysis window opened from the main window's menu. With TEVORA_SCREENSHOTS set, keeps an
// image of every tab and the PDF of each printed tab there; with TEVORA_VISUAL_HISTORY naming a
// TEVORA.dat, does so on that history.
#include <QAction>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "analysis/analysis_window.h"
#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "support/history_builder.h"
#include "ui/look.h"

using namespace tevora;

// Qt Test runs init() and cleanup() around each slot, so each test has its own bed, folder and
// main window. The tests reach the widgets by object name, and check digit counts against the
// drawing texts in drawings_ rather than against the window's own counting.
class AnalysisWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;
    ui::MainWindow* main_ = nullptr;
    // Index 0 is drawing 1. Filled by open(), so thousands() needs an earlier open() in the same
    // test.
    std::vector<std::string> drawings_;
    // The main window's size before init() enlarges it.
    QSize defaultSize_;

    // The history is written first, so that the window opens onto it. The same menu entry serves
    // tests that write their own history or none.
    QWidget* open(int drawingCount) {
        drawings_ = test::sampleDrawings(drawingCount);
        bed_->writeHistory(drawings_);
        main_->findChild<QAction*>("mnuanalysis")->trigger();
        return main_->childWindow("frmanalysis");
    }
    // Reaches tabs 0 to 4; the payouts on tab 5 are in tblpayout.
    static QTableWidget* table(QWidget* window, int tab) {
        return test::child<QTableWidget>(window, QString("table%1").arg(tab));
    }
    // The tab must have been shown before: until then its table has no rows, and item() gives
    // null.
    static QString cell(QWidget* window, int tab, int row, int column) {
        return table(window, tab)->item(row, column)->text();
    }
    // Acts through the box's change signal, as typing does. The box clamps the value to its limits
    // and signals nothing when the value stays the same.
    static void setValue(QWidget* window, const char* box, int value) {
        test::child<QSpinBox>(window, box)->setValue(value);
    }
    // N4 thousands digit d over drawings first..last, from the texts.
    int thousands(int d, int first, int last) const {
        int count = 0;
        for (int r = first; r <= last; ++r) {
            // Drawing r is at index r - 1, and the fifth character of its text is the N4 thousands
            // digit. A match adds 1: for '3' and d 3, '3' - '0' == 3 is true.
            count += drawings_[static_cast<std::size_t>(r - 1)][4] - '0' == d;
        }
        return count;
    }

  private Q_SLOTS:
    // Runs once before the first test, so fonts and look are in place when a window is built and
    // text is measured.
    void initTestCase() {
        ui::installFontSubstitutions();
        ui::installLook();
    }

    void init() {
        bed_ = std::make_unique<test::WindowTestBed>();
        main_ = bed_->open<ui::MainWindow>();
        // Read before the resize below, or the default size would be lost.
        defaultSize_ = main_->size();
        main_->resize(1366, 740);
        // Sizes and positions are real only once the window is on screen. If this fails, Qt Test
        // does not run the test itself.
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }

    // Called after a failed test too, so no files, messages or printouts reach the next one.
    void cleanup() { bed_.reset(); }

    void opensOnceFromItsMenuAndCanBeResized() {
        QStringList captions;
        for (QAction* entry : main_->menuBar()->actions()) {
            captions << entry->text();
        }
        // The entry stands directly after 統計情報. A missing 分析 fails as well: indexOf() gives -1,
        // and the right side is never below 0.
        QCOMPARE(captions.indexOf(QString::fromUtf8("分析")),
                 captions.indexOf(QString::fromUtf8("統計情報")) + 1);
        QWidget* window = open(40);
        QVERIFY(window != nullptr);
        QCOMPARE(window->windowTitle(), QString::fromUtf8("分析 by Tevora"));
        // A second trigger has to bring back the same window, not add another sub-window.
        main_->findChild<QAction*>("mnuanalysis")->trigger();
        QCOMPARE(main_->childWindow("frmanalysis"), window);
        QCOMPARE(main_->mdiArea()->subWindowList().size(), 1);
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        // A frame of fixed size would have equal minimum and maximum sizes.
        QVERIFY(frame->minimumSize() != frame->maximumSize());
        QVERIFY(main_->mdiArea()->viewport()->rect().contains(frame->geometry()));
        // A minimum size too close to the opening size would stop this resize short, and the
        // comparison would fail.
        const QSize smaller = frame->size() - QSize(60, 40);
        frame->resize(smaller);
        QCOMPARE(frame->size(), smaller);
    }

    void everyTabHasItsChartAndTable() {
        QWidget* window = open(60);
        auto* tabs = test::child<QTabWidget>(window, "tabanalysis");
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i) {
            names << tabs->tabText(i);
        }
        QCOMPARE(names, QStringList({"出現回数", "出現間隔", "合計値", "引っ張り", "形", "配当"}));
        // N4: four columns and all of them, 40 gaps, sums 0..36, four columns and any, 5 shapes.
        const int rows[] = {50, 40, 37, 5, 5};
        // Stops before the payouts on tab 5, which have no chart. Ten digits for each of five
        // groups make the 50 rows of tab 0, and ten for each of four columns the 40 of tab 1.
        for (int tab = 0; tab < 5; ++tab) {
            // A tab is filled when it is first shown.
            if (tab > 0) {
                // Tab 0 is shown from the start and already filled, so it is left out here.
                QCOMPARE(table(window, tab)->rowCount(), 0);
            }
            tabs->setCurrentIndex(tab);
            QCOMPARE(table(window, tab)->rowCount(), rows[tab]);
            QChart* chart = test::child<QChartView>(window, QString("chart%1").arg(tab))->chart();
            const QList<QAbstractSeries*> series = chart->series();
            // The casts below pin the order of the three series as well as their kinds.
            QCOMPARE(series.size(), 3);
            QVERIFY(qobject_cast<QAreaSeries*>(series[0]) != nullptr);  // the band
            QVERIFY(qobject_cast<QBarSeries*>(series[1]) != nullptr);
            QVERIFY(qobject_cast<QLineSeries*>(series[2]) != nullptr);  // the expectation
        }
        QCOMPARE(test::child<QLabel>(window, "lblsummary")->text(),
                 QString::fromUtf8("ナンバーズ４  第1回〜第60回  60回"));
    }

    // Without payouts every kind has no drawing; the note says no kind is likelier to be drawn.
    // Counts of a long range stand far above 0: the axis starts near them. Shapes reach 0.
    void theValueAxisStartsNearTheBand() {
        QWidget* window = open(1000);
        // Gives null when the chart has no vertical value axis, which is why the result is checked
        // before its first use.
        auto axisOf = [window](int tab) {
            QChart* chart = test::child<QChartView>(window, QString("chart%1").arg(tab))->chart();
            return qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
        };
        QValueAxis* counts = axisOf(0);
        QVERIFY(counts != nullptr);
        QVERIFY2(counts->min() > 0, qPrintable(QString::number(counts->min())));
        // Rows 0 to 9 are the digits of the first column. The axis must start below each count, or
        // that bar would have no height; it may start exactly at the band's low end.
        for (int d = 0; d < 10; ++d) {
            QVERIFY(counts->min() < cell(window, 0, d, 2).toDouble());
            QVERIFY(counts->min() <= cell(window, 0, d, 4).toDouble());  // the band's low end
        }
        // The chart of tab 4 is filled only when the tab is shown, so its axis is read after the
        // switch.
        test::child<QTabWidget>(window, "tabanalysis")->setCurrentIndex(4);
        QCOMPARE(axisOf(4)->min(), 0.0);
    }

    // Every header keeps its text whole beside the sort arrow; the shapes' names fit.
    void headersAndNamesDoNotClip() {
        QWidget* window = open(200);
        auto* tabs = test::child<QTabWidget>(window, "tabanalysis");
        for (int tab = 0; tab < 5; ++tab) {
            tabs->setCurrentIndex(tab);
            QTableWidget* figures = table(window, tab);
            // Sorting makes the arrow appear in the last header. Its width is still asked of each
            // column, since the user may sort by another one.
            figures->sortItems(figures->columnCount() - 1);
            const QFontMetrics header(figures->horizontalHeader()->font());
            const int arrow =
                figures->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, figures);
            for (int c = 0; c < figures->columnCount(); ++c) {
                const QString text = figures->horizontalHeaderItem(c)->text();
                QVERIFY2(figures->columnWidth(c) >= header.horizontalAdvance(text) + arrow,
                         qPrintable(text));
            }
            // Column 0 holds the names; they are measured in the table's font, not the header's.
            for (int r = 0; r < figures->rowCount(); ++r) {
                QTableWidgetItem* item = figures->item(r, 0);
                QVERIFY2(figures->columnWidth(0) >=
                             QFontMetrics(figures->font()).horizontalAdvance(item->text()),
                         qPrintable(item->text()));
            }
        }
    }

    // At the size it opens with inside a main window of its own default size, over a history as
    // long as the real one, for both games: the range line is not squeezed and the game's name
    // fits its box; on every tab the table's columns fit its view, the chart draws each of its
    // texts whole and the note shows all its lines; so does a refusal beside the range shown.
    void nothingClipsAtTheDefaultSize() {
        // Undoes the enlarging in init(), and does so before the analysis window opens, so that
        // its frame is placed in the smaller area.
        main_->resize(defaultSize_);
        {
            // The dates the summary names, as long as the real ones.
            std::ofstream facts(bed_->folder.file("TEVFACT.csv"));
            facts << "draw,date,n3,n4,n3_straight,n3_box,n3_set_straight,n3_set_box,n3_mini,"
                     "n4_straight,n4_box,n4_set_straight,n4_set_box\n"
                     "1,1994-10-07,,,,,,,,,,,\n7200,2027-03-19,,,,,,,,,,,\n";
        }
        QWidget* window = open(7200);
        auto* game = test::child<QComboBox>(window, "cmbgame");
        QWidget* line = game->parentWidget();
        for (int g = 0; g < game->count(); ++g) {
            game->setCurrentIndex(g);
            // Layouts follow a changed text or tab through posted events; without this the old
            // sizes would be measured.
            QApplication::processEvents();
            // A layout narrower than its minimum width squeezes or cuts its widgets.
            QVERIFY2(line->layout()->minimumSize().width() <= line->width(),
                     qPrintable(QString::number(line->width())));
            QStyleOptionComboBox option;
            // Fills in the box's rectangle, state and font, from which the style works out the
            // part left for the text beside the arrow.
            option.initFrom(game);
            option.currentText = game->currentText();
            const QRect field = game->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, game);
            QVERIFY2(field.width() >= game->fontMetrics().horizontalAdvance(game->currentText()),
                     qPrintable(game->currentText()));
            auto* tabs = test::child<QTabWidget>(window, "tabanalysis");
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                QApplication::processEvents();
                const QString where = game->currentText() + " " + tabs->tabText(tab);
                QTableWidget* figures =
                    tab < 5 ? table(window, tab) : test::child<QTableWidget>(window, "tblpayout");
                // A table without columns has a header of length 0 and would pass the width check
                // below unnoticed.
                QVERIFY2(figures->columnCount() > 0, qPrintable(where));
                // The length is the sum of the column widths, so no sideways scrolling is needed.
                QVERIFY2(figures->horizontalHeader()->length() <= figures->viewport()->width(),
                         qPrintable(where));
                // Tables of up to 16 rows, such as the 5 shapes or the 16 payout rows, must show
                // whole; longer ones, such as the 37 sums of N4, may scroll.
                QVERIFY2(figures->verticalHeader()->length() <= figures->viewport()->height() ||
                             figures->rowCount() > 16,
                         qPrintable(where));
                // The checks from here on need a chart and a numbered note, which the payout tab
                // does not have.
                if (tab == 5) {
                    continue;
                }
                // A table under its chart leaves the chart all the room below it.
                if (auto* splitter = qobject_cast<QSplitter*>(figures->parentWidget());
                    splitter->orientation() == Qt::Vertical) {
                    // Equal bottoms mean that no unused strip is left under the table.
                    QCOMPARE(figures->geometry().bottom(), splitter->rect().bottom());
                }
                auto* note = test::child<QLabel>(window, QString("lblnote%1").arg(tab));
                // heightForWidth() is the height the wrapped text needs at the label's present
                // width; less would cut its last line.
                QVERIFY2(note->height() >= note->heightForWidth(note->width()), qPrintable(where));
                auto* view = test::child<QChartView>(window, QString("chart%1").arg(tab));
                QStringList drawn;
                for (QGraphicsItem* item : view->scene()->items()) {
                    // The scene also holds bars, lines and frames; the cast picks out the text
                    // items.
                    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) {
                        drawn << text->toPlainText();
                    }
                }
                for (const QString& text : drawn) {
                    // Qt Charts ends a text with three dots when it has no room for the whole of
                    // it.
                    QVERIFY2(!text.endsWith("..."), qPrintable(where + " " + text));
                }
                // Also catches a title that is not drawn at all, which the check for dots would
                // miss.
                QVERIFY2(drawn.contains(view->chart()->title()), qPrintable(where));
                // Charts with another kind of horizontal axis give null here and have no category
                // names to look for.
                if (auto* names = qobject_cast<QBarCategoryAxis*>(
                        view->chart()->axes(Qt::Horizontal).value(0))) {
                    for (const QString& name : names->categories()) {
                        QVERIFY2(drawn.contains(name), qPrintable(where + " " + name));
                    }
                }
            }
        }
        // A refusal named beside the long range still shown.
        setValue(window, "txtto", 9999);
        QApplication::processEvents();
        auto* summary = test::child<QLabel>(window, "lblsummary");
        QVERIFY(summary->text().contains(QString::fromUtf8("表示中")));
        // The label may break its lines, so its longest unbreakable piece must fit the width, and
        // all its lines the height.
        QVERIFY(summary->minimumSizeHint().width() <= summary->width());
        QVERIFY(summary->height() >= summary->heightForWidth(summary->width()));
    }

    void thePayoutTabFillsWhenFirstShown() {
        QWidget* window = open(60);
        auto* tabs = test::child<QTabWidget>(window, "tabanalysis");
        auto* payouts = test::child<QTableWidget>(window, "tblpayout");
        // Tab 0 is in front at first, so the payouts are still unfilled.
        QCOMPARE(payouts->rowCount(), 0);
        tabs->setCurrentIndex(5);
        QCOMPARE(payouts->rowCount(), 16);
        QCOMPARE(payouts->item(0, 1)->text(), QString("すべての回"));
        // open() writes no TEVFACT.csv, so no drawing has payouts; the rows are listed all the
        // same, with a count of 0.
        QCOMPARE(payouts->item(0, 2)->text(), QString("0"));
        QVERIFY(test::child<QLabel>(window, "lblpayoutnote")
                    ->text()
                    .contains("どの種類の数字も当たりやすくはありません"));
    }

    void changingTheRangeRecountsAtOnce() {
        QWidget* window = open(200);
        // Row 3 is digit 3 in the thousands column and column 2 its count. This is the starting
        // value, over the whole history.
        QCOMPARE(cell(window, 0, 3, 2), QString::number(thousands(3, 1, 200)));
        setValue(window, "txtfrom", 101);
        QCOMPARE(cell(window, 0, 3, 2), QString::number(thousands(3, 101, 200)));
        // Drawings 101 to 200 are 100 drawings, and a digit has the chance 0.1 in each: 100 * 0.1
        // = 10.00.
        QCOMPARE(cell(window, 0, 3, 3), QString("10.00"));

        test::child<QRadioButton>(window, "optlatest")->setChecked(true);
        // The latest 10 of 200 start at 200 - 10 + 1 = 191.
        setValue(window, "txtlatest", 10);
        QCOMPARE(test::child<QLabel>(window, "lblsummary")->text(),
                 QString::fromUtf8("ナンバーズ４  第191回〜第200回  10回"));
        QCOMPARE(cell(window, 0, 3, 2), QString::number(thousands(3, 191, 200)));

        test::child<QComboBox>(window, "cmbgame")->setCurrentIndex(1);
        // N3 has three columns and the group over all of them: 4 * 10 = 40 rows.
        QCOMPARE(table(window, 0)->rowCount(), 40);
        test::child<QTabWidget>(window, "tabanalysis")->setCurrentIndex(2);
        QCOMPARE(table(window, 2)->rowCount(), 28);  // N3 sums 0..27
        // None of the changes above may bring up a message box.
        QVERIFY(bed_->messages.notices.empty());

        // The 全桁 rows, counts over every column, sort as a block of their own.
        QTableWidget* frequency = table(window, 0);
        for (const auto& [column, order] :
             {std::pair{1, Qt::AscendingOrder}, std::pair{2, Qt::DescendingOrder}}) {
            // Sorted plainly by digit, the 全桁 rows would be scattered, one beside the same digit
            // of each column.
            frequency->sortItems(column, order);
            QStringList places;
            for (int r = 0; r < frequency->rowCount(); ++r) {
                places << frequency->item(r, 0)->text();
            }
            const QString all = QString::fromUtf8("全桁");
            const int first = static_cast<int>(places.indexOf(all));
            QCOMPARE(places.count(all), 10);
            // Of 40 rows 10 are 全桁, so their block starts at row 0 or, at the end of the table, at
            // row 30.
            QVERIFY(first == 0 || first == 30);
            QCOMPARE(places.mid(first, 10), QStringList(10, all));
        }

        // Counts sort as numbers, not as texts.
        QTableWidget* sums = table(window, 2);
        sums->sortItems(1, Qt::DescendingOrder);
        for (int r = 1; r < sums->rowCount(); ++r) {
            // Neighbours are compared as numbers; sorted as texts, descending, "9" would stand
            // above "10".
            QVERIFY(sums->item(r - 1, 1)->text().toInt() >= sums->item(r, 1)->text().toInt());
        }
    }

    void aReversedRangeIsRefusedOnThePressAndKeepsTheLastResult() {
        QWidget* window = open(50);
        // 40 to 50 is still a valid range, so the summary and count read next are the last good
        // result. Only the 30 set afterwards reverses the range.
        setValue(window, "txtfrom", 40);
        auto* summary = test::child<QLabel>(window, "lblsummary");
        const QString shown = summary->text();
        const QString count = cell(window, 0, 3, 2);
        setValue(window, "txtto", 30);
        // Still typing, perhaps: the refusal is named, not shown in a box.
        QVERIFY(bed_->messages.notices.empty());
        QCOMPARE(summary->text(),
                 QString::fromUtf8("分析範囲が適切ではありません。  表示中: ") + shown);
        // The press is what turns the refusal into a message box, and exactly one.
        test::click(window, "cmdanalyse");
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(bed_->messages.notices[0].title),
                 QString::fromUtf8("注意"));
        QCOMPARE(QString::fromStdString(bed_->messages.notices[0].text),
                 QString::fromUtf8("分析範囲が適切ではありません。"));
        // The tables, chart and headers of the last range stay.
        QCOMPARE(table(window, 0)->rowCount(), 50);
        QCOMPARE(cell(window, 0, 3, 2), count);
        QVERIFY(table(window, 0)->horizontalHeaderItem(0)->text() != QString("1"));
        auto* chart = test::child<QChartView>(window, "chart0");
        QVERIFY(!chart->chart()->series().isEmpty());
        // Without a screenshot folder the image goes to the test's own folder, so the window is
        // drawn and saved in either case.
        const QString folder = !test::screenshotFolder().isEmpty()
                                   ? test::screenshotFolder()
                                   : QString::fromStdString(bed_->folder.path().string());
        QVERIFY(window->grab().save(folder + "/frmanalysis-refused.png"));
        // 21 to 30 is valid again: the summary goes back to starting with the game's name, and the
        // counts follow without another press.
        setValue(window, "txtfrom", 21);
        QCOMPARE(summary->text().left(2), QString::fromUtf8("ナン"));
        QCOMPARE(cell(window, 0, 3, 2), QString::number(thousands(3, 21, 30)));
    }

    void aDamagedHistoryIsNamedOnceAsTheRegistrationWindowNamesIt() {
        std::vector<DrawRecord> records = test::historyFrom(test::sampleDrawings(60));
        // Index 29 is drawing 30, and 10 is no decimal digit. The records are written directly,
        // since open() would write sound ones.
        records[29].n3Digit[1] = 10;
        test::writeHistory(bed_->folder.path(), records);
        main_->findChild<QAction*>("mnuanalysis")->trigger();
        auto* window = static_cast<ui::AnalysisWindow*>(main_->childWindow("frmanalysis"));
        // Waits for the notice, which may come only after the event loop has run.
        QTRY_COMPARE(bed_->messages.notices.size(), std::size_t{1});
        QVERIFY(bed_->messages.notices[0].text.find("第30回の記録が壊れています") !=
                std::string::npos);
        // Being told of changed files while the same damage is still there must not bring a second
        // box.
        window->dataFilesChanged();
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
    }

    void opensOnAnEmptyHistoryWithoutABox() {
        // Not through open(), which would write a history first.
        main_->findChild<QAction*>("mnuanalysis")->trigger();
        QWidget* window = main_->childWindow("frmanalysis");
        QVERIFY(bed_->messages.notices.empty());
        QCOMPARE(test::child<QLabel>(window, "lblsummary")->text(),
                 QString::fromUtf8("当選数字が登録されていません。"));
        // Looking at an empty history must not create its file.
        QVERIFY(!std::filesystem::exists(bed_->folder.file("TEVORA.dat")));
        // Nothing to print: the reason is told instead.
        test::click(window, "cmdprt");
        QVERIFY(bed_->printer.documents.empty());
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(bed_->messages.notices[0].text),
                 QString::fromUtf8("当選数字が登録されていません。"));
    }

    void printsTheCurrentTabDrawnForThePrinter() {
        QWidget* window = open(120);
        auto* tabs = test::child<QTabWidget>(window, "tabanalysis");
        tabs->setCurrentIndex(2);
        test::click(window, "cmdprt");
        QCOMPARE(bed_->printer.documents.size(), std::size_t{1});
        const auto& doc = bed_->printer.documents[0];
        // The proposed name is made from the tab's caption, in the history's folder.
        QCOMPARE(doc.suggestedPdf,
                 QString::fromStdString((bed_->folder.path() / "分析_合計値.pdf").string()));
        QVERIFY(doc.pages >= 1);
        // No images in the PDF means the chart was drawn for the printer and not pasted in as a
        // picture of the screen.
        QVERIFY(!test::pdfHasImages(doc.pdf));
        const QString printed = test::pdfText(doc.pdf);
        QVERIFY2(printed.contains(QString::fromUtf8("合計値")), qPrintable(printed));
        QVERIFY(printed.contains(QString::fromUtf8("第1回〜第120回")));
        QVERIFY(printed.contains(QString::fromUtf8("期待値")));
        QVERIFY(bed_->messages.notices.empty());
    }

    void printsThePayoutsTableWithoutAChart() {
        QWidget* window = open(120);
        test::child<QTabWidget>(window, "tabanalysis")->setCurrentIndex(5);
        // As the test above, but for the tab that has only a table: one document and no message
        // box.
        test::click(window, "cmdprt");
        QVERIFY(bed_->messages.notices.empty());
        QCOMPARE(bed_->printer.documents.size(), std::size_t{1});
        const auto& doc = bed_->printer.documents[0];
        QCOMPARE(doc.suggestedPdf,
                 QString::fromStdString((bed_->folder.path() / "分析_配当.pdf").string()));
        const QString printed = test::pdfText(doc.pdf);
        QVERIFY2(printed.contains(QString::fromUtf8("配当の比（中央値）")), qPrintable(printed));
        QVERIFY(printed.contains(QString::fromUtf8("ゲーム")));
        QVERIFY(!test::pdfHasImages(doc.pdf));
    }

    // Not a check of its own: images of every tab and its printout, for a look by eye.
    void keepsImagesOfEveryTab() {
        // QSKIP reports the test as skipped and leaves it, so an ordinary run writes no images.
        if (test::screenshotFolder().isEmpty()) {
            QSKIP("TEVORA_SCREENSHOTS not set");
        }
        const QByteArray real = qgetenv("TEVORA_VISUAL_HISTORY");
        if (!real.isEmpty()) {
            // copy_file() throws if the target exists; the new folder has no history yet.
            std::filesystem::copy_file(real.toStdString(), bed_->folder.file("TEVORA.dat"));
            // Its dates and payouts, when they lie beside it.
            const auto facts =
                std::filesystem::path(real.toStdString()).parent_path() / "TEVFACT.csv";
            if (std::filesystem::exists(facts)) {
                std::filesystem::copy_file(facts, bed_->folder.file("TEVFACT.csv"));
            }
            // open() would overwrite the copied history with sample drawings.
            main_->findChild<QAction*>("mnuanalysis")->trigger();
        } else {
            open(1000);
        }
        QWidget* window = main_->childWindow("frmanalysis");
        auto* tabs = test::child<QTabWidget>(window, "tabanalysis");
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Lets the newly shown tab be laid out and painted before the picture is taken.
            QApplication::processEvents();
            QVERIFY(test::saveScreenshot(main_, QString("analysis_tab%1.png").arg(i)));
            test::click(window, "cmdprt");
            // The printout just made is the last document, so image and PDF carry the same tab
            // number.
            QVERIFY(test::savePdf(bed_->printer.documents.back().pdf,
                                  QString("analysis_tab%1.pdf").arg(i)));
        }
    }
};

// Provides main() with a QApplication. The class has Q_OBJECT in a .cpp file, so its moc output is
// included after it.
QTEST_MAIN(AnalysisWindowTest)
#include "analysis_window_test.moc"
