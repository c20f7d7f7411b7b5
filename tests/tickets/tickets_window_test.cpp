/*
 * Drives the ticket windows as a user would, by typing, choosing and clicking, then checks both
 * what the widgets show and what the log on disk holds. Each test gets a new WindowTestBed with
 * its own folder; the history, payouts and tickets are written there before the window opens, so
 * that the window finds them. Notices, questions and print jobs are recorded by the bed instead of
 * reaching a person, and the tests read them back. The amounts rest on 200 yen for one unit in one
 * drawing.
 */
#include <QAction>
#include <QAreaSeries>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "prediction/prediction_window.h"
#include "support/temp_folder.h"
#include "tickets/ticket_log.h"
#include "tickets/ticket_pick_dialog.h"
#include "tickets/tickets_window.h"
#include "ui/look.h"

using namespace tevora;

namespace {

// A missing item gives an empty string, so a wrong row or column shows up as a failed comparison
// and not as a crash.
QString cell(const QWidget* window, const char* table, int row, int column) {
    const QTableWidgetItem* item = test::child<QTableWidget>(window, table)->item(row, column);
    return item == nullptr ? QString() : item->text();
}

// The box is emptied first because it may hold a preset value, such as the next drawing in
// txtfrom. The text then goes in as key presses, so validators and edit signals act as they do for
// a user; setText would bypass the validator.
void type(const QWidget* window, const char* box, const QString& text) {
    auto* edit = test::child<QLineEdit>(window, box);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// This has to be a macro: QVERIFY returns from the function it stands in, so inside a helper
// function it would leave only the helper and the test would go on.
#define ASSERT_TRUE_TICKETS(change) QVERIFY(!(change).failure)

// Reads the file anew, independent of what the window has in memory. A read failure is not
// reported here; the size checks of the callers have to catch it.
std::vector<Ticket> storedTickets(const std::filesystem::path& folder) {
    return readTicketLog(folder).log.tickets;
}

}  // namespace

class TicketsWindowTest : public QObject {
    Q_OBJECT

  private:
    // Made anew in init and destroyed in cleanup, which Qt Test runs around each test function and
    // each data row, so no files or recorded messages carry over.
    std::unique_ptr<test::WindowTestBed> bed_;

  private Q_SLOTS:
    // Runs once before all tests, so that the windows and the screenshots are built with the
    // substituted fonts.
    void initTestCase() { ui::installFontSubstitutions(); }
    void init() { bed_ = std::make_unique<test::WindowTestBed>(); }
    void cleanup() { bed_.reset(); }

    // The kind is an index into cmbkind, where 1 is ボックス. The numbers are kept as text because
    // they are typed into the form, including values out of range. Each row breaks a single rule,
    // so the expected reason cannot be hidden by another refusal.
    void refusalsOfTypedTicketsWriteNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("reason");
        QTest::newRow("box of equal digits") << 1 << "444"
                                             << "1"
                                             << "3"
                                             << "1"
                                             << "すべての桁";
        QTest::newRow("units 11") << 0 << "123"
                                  << "11"
                                  << "3"
                                  << "1"
                                  << "口数";
        QTest::newRow("draws 0") << 0 << "123"
                                 << "1"
                                 << "3"
                                 << "0"
                                 << "継続回数";
        QTest::newRow("drawing 10001") << 0 << "123"
                                       << "1"
                                       << "10001"
                                       << "1"
                                       << "回号";
        QTest::newRow("two digits") << 0 << "12"
                                    << "1"
                                    << "3"
                                    << "1"
                                    << "3桁";
    }

    void refusalsOfTypedTicketsWriteNothing() {
        QFETCH(int, kind);
        QFETCH(QString, number);
        QFETCH(QString, units);
        QFETCH(QString, from);
        QFETCH(QString, draws);
        QFETCH(QString, reason);
        bed_->writeHistory({"123 1234", "456 4567"});
        auto* window = bed_->open<ui::TicketsWindow>();
        test::child<QComboBox>(window, "cmbkind")->setCurrentIndex(kind);
        type(window, "txtnumber", number);
        type(window, "txtunits", units);
        type(window, "txtfrom", from);
        type(window, "txtdraws", draws);
        // A form that describes no valid ticket shows no cost, even before the add button is
        // pressed.
        QVERIFY(test::child<QLabel>(window, "lblcost")->text().isEmpty());
        test::click(window, "cmdadd");
        // Exactly one notice: a refusal must neither be silent nor be reported twice.
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(bed_->messages.notices[0].title), QString("注意"));
        QVERIFY2(QString::fromStdString(bed_->messages.notices[0].text).contains(reason),
                 bed_->messages.notices[0].text.c_str());
        // The folder had no log to begin with, so even an empty file with just a header would
        // count as a write.
        QVERIFY(!std::filesystem::exists(bed_->folder.file(std::string(kTicketLogFileName))));
    }

    void typedTicketsShowTheirOutcomesAndTheBalanceWithItsBand() {
        bed_->writeHistory({"123 1234", "456 4567", "789 7890"});
        auto* window = bed_->open<ui::TicketsWindow>();
        // With three drawings registered, the form proposes the next one, 4.
        QCOMPARE(test::child<QLineEdit>(window, "txtfrom")->text(), QString("4"));
        type(window, "txtnumber", "321");
        test::child<QComboBox>(window, "cmbkind")->setCurrentIndex(1);  // ボックス
        type(window, "txtunits", "2");
        type(window, "txtfrom", "1");
        type(window, "txtdraws", "4");
        // 2 units x 4 drawings x 200 yen = 1,600 yen, worked out while the form is being filled
        // in.
        QCOMPARE(test::child<QLabel>(window, "lblcost")->text(),
                 QString("金額: 2口 × 4回 = 1,600円"));
        test::click(window, "cmdadd");
        QVERIFY(bed_->messages.notices.empty());
        QCOMPARE(storedTickets(bed_->folder.path()).size(), std::size_t{1});

        auto* table = test::child<QTableWidget>(window, "tbltickets");
        // One ticket gives one row per drawing it covers, here drawings 1 to 4. 321 is a
        // reordering of 123 and wins as a box in drawing 1, misses 456 and 789, and drawing 4 has
        // no result yet.
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(cell(window, "tbltickets", 0, 1), QString("第1回"));
        QCOMPARE(cell(window, "tbltickets", 0, 7), QString("ボックス 当せん"));
        QCOMPARE(cell(window, "tbltickets", 0, 8), QString("30,000円（理論）"));
        QCOMPARE(cell(window, "tbltickets", 1, 7), QString("はずれ"));
        QCOMPARE(cell(window, "tbltickets", 3, 7), QString("未抽せん"));

        test::child<QComboBox>(window, "cmbperiod")->setCurrentIndex(2);  // 回ごと
        QCOMPARE(cell(window, "tblbalance", 0, 0), QString("第1回"));
        // The win of 30,000 yen less the stake of 2 x 200 yen for this drawing gives 29,600 yen.
        QCOMPARE(cell(window, "tblbalance", 0, 3), QString("+29,600円"));
        QCOMPARE(cell(window, "tblbalance", 0, 5), QString("180円"));
        const QString summary = test::child<QLabel>(window, "lblsummary")->text();
        // Only the three drawings with a result count: 3 x 400 = 1,200 yen spent, and 30,000 -
        // 1,200 = 28,800 yen. The 400 yen staked on drawing 4 are named apart, so that an open
        // ticket does not look like a loss.
        QVERIFY2(summary.contains("購入 1,200円、当せん 30,000円、収支 +28,800円"),
                 qPrintable(summary));
        QVERIFY2(summary.contains("まだ抽せんのない回の券 400円"), qPrintable(summary));
        QChart* chart = test::child<QChartView>(window, "chtbalance")->chart();
        QCOMPARE(chart->series().size(), 3);
        // The band must come first in the list of series; a test of its type is enough to tell it
        // from the lines.
        QVERIFY(qobject_cast<QAreaSeries*>(chart->series()[0]) != nullptr);
        test::child<QTabWidget>(window, "tabtickets")->setCurrentIndex(1);
        QVERIFY(test::saveScreenshot(window, "tickets_window_balance.png"));
        test::child<QTabWidget>(window, "tabtickets")->setCurrentIndex(0);
        QVERIFY(test::saveScreenshot(window, "tickets_window.png"));

        test::click(window, "cmdprt");
        QCOMPARE(bed_->printer.documents.size(), std::size_t{1});
        const auto& document = bed_->printer.documents[0];
        QCOMPARE(document.pages, 1);
        QVERIFY(document.suggestedPdf.endsWith("購入記録.pdf"));
        // The text can be read back from the PDF and no image is embedded, so the page is not
        // printed as a picture of the window.
        QVERIFY(test::pdfText(document.pdf).contains(QString::fromUtf8("無作為")));
        QVERIFY(!test::pdfHasImages(document.pdf));
    }

    // Tab goes through the form in reading order, leaves a table with rows at once, and on the
    // 収支 tab reaches its period choice and table.
    void tabWalksEveryControlInReadingOrder() {
        bed_->writeHistory({"123 1234", "456 4567", "789 7890"});
        auto* window = bed_->open<ui::TicketsWindow>();
        // A ticket is added first because the table needs a row: by default Tab moves from cell to
        // cell within a filled QTableWidget, and the walk would get stuck there.
        type(window, "txtnumber", "321");
        test::click(window, "cmdadd");
        QVERIFY(test::child<QTableWidget>(window, "tbltickets")->rowCount() > 0);
        // Key presses go to the focus widget, and there is none until the window is active.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QStringList form = {"cmbgame",
                                  "txtnumber",
                                  "cmbkind",
                                  "txtunits",
                                  "txtfrom",
                                  "txtdraws",
                                  "txtnote",
                                  "cmdadd",
                                  "cmdchange",
                                  "cmddelete",
                                  "cmdpayout",
                                  "cmdprt",
                                  "qt_tabwidget_tabbar"};
        // Tab from cmbgame round the whole of each tab's chain, back to cmbgame.
        auto walk = [](int stops) {
            QStringList visited;
            for (int i = 0; i < stops; ++i) {
                // The focus widget is asked for again at each step, because the key press before
                // has moved it.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget()->objectName();
            }
            return visited;
        };
        // The starting widget is dropped from the front and expected again at the end, so the walk
        // proves that the chain closes. That makes 12 + 2 = 14 stops here and 12 + 4 = 16 on the
        // other tab.
        const QStringList tickets = form.mid(1) + QStringList{"tbltickets", "cmbgame"};
        test::child<QComboBox>(window, "cmbgame")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString("cmbgame"));
        QCOMPARE(walk(static_cast<int>(tickets.size())), tickets);
        test::child<QTabWidget>(window, "tabtickets")->setCurrentIndex(1);
        const QStringList balance =
            form.mid(1) + QStringList{"cmbperiod", "tblbalance", "chtbalance", "cmbgame"};
        // No new setFocus is needed: the first walk ended on cmbgame, which lies outside the tabs
        // and keeps the focus when the page changes.
        QCOMPARE(walk(static_cast<int>(balance.size())), balance);
    }

    void changeAndDeleteAskFirst() {
        bed_->writeHistory({"123 1234"});
        ASSERT_TRUE_TICKETS(
            addTickets(bed_->folder.path(), {tevoraTicket("123"), tevoraTicket("456")}));
        auto* window = bed_->open<ui::TicketsWindow>();
        auto* table = test::child<QTableWidget>(window, "tbltickets");
        // Each ticket covers one drawing, so table rows and tickets match one to one and row 1 is
        // the second ticket. Selecting it must load it into the form, or the change below would
        // start from other values.
        table->selectRow(1);
        QCOMPARE(test::child<QLineEdit>(window, "txtnumber")->text(), QString("456"));
        type(window, "txtunits", "3");
        // One refusal is queued. The first click uses it up and the file must stay as it was; the
        // second click finds no queued answer and goes through.
        bed_->messages.answers = {false};
        test::click(window, "cmdchange");
        QCOMPARE(bed_->messages.questions.size(), std::size_t{1});
        QCOMPARE(storedTickets(bed_->folder.path())[1].units, 1);
        test::click(window, "cmdchange");
        QCOMPARE(storedTickets(bed_->folder.path())[1].units, 3);

        table->selectRow(0);
        bed_->messages.answers = {false};
        test::click(window, "cmddelete");
        QCOMPARE(storedTickets(bed_->folder.path()).size(), std::size_t{2});
        test::click(window, "cmddelete");
        // The question has to name the id, so that the user can see which ticket is about to go.
        QVERIFY(QString::fromStdString(bed_->messages.questions.back().text).contains("番号1"));
        QCOMPARE(storedTickets(bed_->folder.path()).size(), std::size_t{1});
        QCOMPARE(table->rowCount(), 1);
    }

    void thePredictionWindowAddsTheCombinationsOfAMethodInOneStep() {
        bed_->writeHistory(test::sampleDrawings(40));
        auto* window = bed_->open<ui::PredictionWindow>();
        auto* label = test::child<QLabel>(window, "lbly(4)");
        // The two labels together hold six entries. 124 stands in both and must be taken once, and
        // 111 cannot be bought as a box, which leaves 123, 124, 133 and 456.
        label->setText("123 124 133 111");
        test::child<QLabel>(window, "lbly(5)")->setText("124 456");
        test::child<QLineEdit>(window, "txtkai")->setText("41");
        label->findChild<QAction*>("mnupickall(4)")->trigger();
        // The dialog is looked up after trigger has returned, so it must be opened without
        // blocking; a nested event loop would hang the test here.
        auto* dialog = window->findChild<ui::TicketPickDialog*>("dlgpick");
        QVERIFY(dialog != nullptr);
        test::child<QComboBox>(dialog, "cmbkind")->setCurrentIndex(1);  // ボックス
        type(dialog, "txtunits", "2");
        // 4 tickets x 2 units x 1 drawing x 200 yen = 1,600 yen. The label also explains why one
        // combination is left out, so the count does not surprise the user.
        QCOMPARE(test::child<QLabel>(dialog, "lblcost")->text(),
                 QString("4枚 × 2口 × 1回 = 1,600円（1通りはすべての桁が同じ数字なのでボックス"
                         "では買えず、除きます）"));
        test::click(dialog, "cmdok");
        const std::vector<Ticket> stored = storedTickets(bed_->folder.path());
        QCOMPARE(stored.size(), std::size_t{4});
        // The last ticket comes from the second label, which shows that both were read and that
        // the order was kept.
        QCOMPARE(QString::fromStdString(stored[3].number), QString("456"));
        QCOMPARE(stored[3].firstDraw, 41);
        QCOMPARE(stored[3].units, 2);
        QVERIFY(stored[3].kind == PlayKind::Box);
    }

    // The fixture of the command line's balance test: the window shows the same amounts and
    // months, counted by hand over the payouts beside the history.
    void realPayoutsAndMonthsComeFromTheFileBesideTheHistory() {
        bed_->writeHistory({"123 1234", "321 4321", "555 1234"});
        // Only two payouts are filled in, the set straight of drawing 1 and the set box of drawing
        // 2. Drawing 3 is left blank, so its win has to fall back on the theoretical amount.
        const std::string facts =
            "draw,date,n3,n4,n3_straight,n3_box,n3_set_straight,n3_set_box,n3_mini,n4_straight,"
            "n4_box,n4_set_straight,n4_set_box\n"
            "1,2024-01-31,123,1234,,,60000,,,,,,\n"
            "2,2024-02-01,321,4321,,,,8000,,,,,\n"
            "3,2024-02-02,555,1234,,,,,,,,,\n";
        test::writeBytes(bed_->folder.file("TEVFACT.csv"),
                         std::vector<uint8_t>(facts.begin(), facts.end()));
        Ticket set = tevoraTicket("123", 1, 3);
        set.kind = PlayKind::Set;
        set.units = 2;
        Ticket straight = tevoraTicket("1234", 3, 2);
        straight.game = Game::N4;
        ASSERT_TRUE_TICKETS(addTickets(bed_->folder.path(), {set, straight}));
        auto* window = bed_->open<ui::TicketsWindow>();
        // Real payouts are multiplied by the units and carry no 理論 mark: 2 x 60,000 and 2 x 8,000
        // yen. Rows 0 to 2 belong to the set ticket, so row 3 is the N4 straight in drawing 3,
        // with the theoretical amount.
        QCOMPARE(cell(window, "tbltickets", 0, 8), QString("120,000円"));
        QCOMPARE(cell(window, "tbltickets", 1, 8), QString("16,000円"));
        QCOMPARE(cell(window, "tbltickets", 3, 8), QString("900,000円（理論）"));
        test::child<QComboBox>(window, "cmbperiod")->setCurrentIndex(0);  // 月ごと
        QCOMPARE(cell(window, "tblbalance", 0, 0), QString("2024-01"));
        QCOMPARE(cell(window, "tblbalance", 0, 1), QString("400円"));
        QCOMPARE(cell(window, "tblbalance", 0, 2), QString("120,000円"));
        QCOMPARE(cell(window, "tblbalance", 1, 0), QString("2024-02"));
        // February holds drawings 2 and 3: 400 yen for the set in each and 200 yen for the
        // straight make 1,000 yen. The wins are 16,000 + 900,000 = 916,000 yen. Drawing 4 has no
        // result and no date, so its stake is in neither month.
        QCOMPARE(cell(window, "tblbalance", 1, 1), QString("1,000円"));
        QCOMPARE(cell(window, "tblbalance", 1, 2), QString("916,000円"));
        QVERIFY(test::child<QPushButton>(window, "cmdpayout")->isEnabled());
    }

    void theMainWindowTellsAWinOnceWhenItsDrawingIsRegistered() {
        bed_->writeHistory({"123 1234"});
        // The ticket covers drawings 1 and 2. It has already won in drawing 1 before the main
        // window exists, and wins again once 123 is registered for drawing 2.
        ASSERT_TRUE_TICKETS(addTickets(bed_->folder.path(), {tevoraTicket("123", 1, 2)}));
        ui::MainWindow main(*bed_->state, bed_->services);
        main.show();
        main.openRegistration();
        QWidget* registration = main.childWindow("frmregist");
        QVERIFY(registration != nullptr);
        // Drops whatever was recorded while the windows opened, so that only messages caused by
        // the registration are examined.
        bed_->messages.clear();
        type(registration, "txtkai", "2");
        type(registration, "txtn3", "123");
        type(registration, "txtn4", "5678");
        test::click(registration, "cmdok");
        QStringList told;
        for (const Notice& notice : bed_->messages.notices) {
            told << QString::fromStdString(notice.text);
        }
        // contains on a QStringList compares whole entries, so the notice must have exactly this
        // text, amount and mark included.
        QVERIFY2(told.contains("第2回：ストレート 1口 当せん 90,000円（理論）"),
                 qPrintable(told.join(" | ")));
        // Told once: a later registration does not tell it again, and the first win (already
        // registered when the window opened) is never told.
        bed_->messages.clear();
        type(registration, "txtkai", "3");
        type(registration, "txtn3", "000");
        type(registration, "txtn4", "0000");
        test::click(registration, "cmdok");
        // The ticket ended with drawing 2, so any win reported now could only be an old one told
        // again.
        for (const Notice& notice : bed_->messages.notices) {
            QVERIFY2(notice.text.find("当せん") == std::string::npos, notice.text.c_str());
        }
    }

  private:
    // Game and kind stay at the defaults of Ticket; callers that need N4 or a set change the
    // returned copy. Unlike in the log tests, the run starts at drawing 1, because the histories
    // here are only a few drawings long.
    static Ticket tevoraTicket(const std::string& number, int first = 1, int draws = 1) {
        Ticket t;
        t.number = number;
        t.firstDraw = first;
        t.draws = draws;
        return t;
    }
};

// Supplies main with a QApplication. The moc include has to follow because a Q_OBJECT class
// defined in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(TicketsWindowTest)
#include "tickets_window_test.moc"
