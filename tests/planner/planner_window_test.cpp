/*
 * Drives the planner window as a user would, by typing, choosing and clicking, then checks the
 * table, the summary, the notices and the files on disk. Before each test, init() builds a new
 * WindowTestBed with three drawings, so the next drawing is number 4, and cleanup() drops it
 * again. Widgets are looked up by object name through test::child, so renaming one in the window
 * breaks these tests. The last test swaps the small history for the shipped data, since sorting by
 * payout needs real payouts to model.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include "app/window_test_bed.h"
#include "planner/planner_window.h"
#include "store/history_lock.h"
#include "store/prediction_record.h"
#include "support/data_file_writer.h"
#include "support/shipped_data.h"
#include "tickets/ticket_log.h"
#include "ui/look.h"

using namespace tevora;

namespace {

// keyClicks() inserts at the cursor, so the old text has to be cleared first. The window sees each
// step on the way: typing "09" passes through an empty box and "0".
void type(const QWidget* window, const char* box, const QString& text) {
    auto* edit = test::child<QLineEdit>(window, box);
    edit->clear();
    QTest::keyClicks(edit, text);
}

}  // namespace

class PlannerWindowTest : public QObject {
    Q_OBJECT

  private:
    // Made anew by init() and dropped by cleanup(), which Qt Test also runs after a failed test,
    // so no folder, state or notice carries over to the next one.
    std::unique_ptr<test::WindowTestBed> bed_;

  private Q_SLOTS:
    void initTestCase() { ui::installFontSubstitutions(); }
    void init() {
        bed_ = std::make_unique<test::WindowTestBed>();
        bed_->writeHistory({"123 4567", "890 1234", "555 0000"});
        // Has to agree with the three drawings just written; the tests below rely on 4 being the
        // next drawing.
        bed_->state->recordCount = 3;
    }
    void cleanup() { bed_.reset(); }

    void typedSetGoesIntoTheTicketLogInOneStep() {
        auto* window = bed_->open<ui::PlannerWindow>();
        // A spy records only what is emitted after it is made, so it comes before the clicks.
        QSignalSpy added(window, &ui::PlannerWindow::ticketsAdded);
        test::child<QComboBox>(window, "cmbkind")->setCurrentIndex(1);  // ボックス
        type(window, "txtunits", "2");
        type(window, "txtnumbers", "123,321,456");
        test::click(window, "cmdtyped");
        auto* table = test::child<QTableWidget>(window, "tblplan");
        QCOMPARE(table->rowCount(), 3);
        // A box of three different digits wins on 3! = 6 of the 1000 numbers.
        QCOMPARE(table->item(0, 5)->text(), QString("6/1000（0.600%）"));
        // 123 and 321 win on the same six numbers: twelve in all, not eighteen.
        QVERIFY2(test::child<QLabel>(window, "lblsummary")->text().contains("12/1000"),
                 qPrintable(test::child<QLabel>(window, "lblsummary")->text()));
        // Three tickets of 2 units at 200 yen a unit: 3 × 2 × 200 = 1,200.
        QVERIFY(test::child<QLabel>(window, "lblsummary")->text().contains("1,200円"));
        test::click(window, "cmdadd");
        const std::vector<Ticket> stored = readTicketLog(bed_->folder.path()).log.tickets;
        // QCOMPARE leaves the test function on failure, so stored[2] below is reached only when
        // there are three tickets.
        QCOMPARE(stored.size(), std::size_t{3});
        for (const Ticket& t : stored) {
            QCOMPARE(t.kind, PlayKind::Box);
            QCOMPARE(t.units, 2);
            QCOMPARE(t.firstDraw, 4);  // the drawing after the last registered
            QCOMPARE(t.draws, 1);
        }
        QCOMPARE(stored[2].number, std::string("456"));
        // One signal for all three tickets, not one for each.
        QCOMPARE(added.count(), 1);
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(bed_->messages.notices[0].text).contains("3枚"));
    }

    void refusedNumbersAddNothing() {
        auto* window = bed_->open<ui::PlannerWindow>();
        // 123 alone would be fine, but one unreadable number refuses the whole entry, so nothing
        // can be added and no log file is created.
        type(window, "txtnumbers", "123,12x");
        test::click(window, "cmdtyped");
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(bed_->messages.notices[0].title), QString("注意"));
        QVERIFY(!test::child<QPushButton>(window, "cmdadd")->isEnabled());
        QVERIFY(!std::filesystem::exists(bed_->folder.file(std::string(kTicketLogFileName))));
    }

    // 予想の候補 takes the combinations stored for the drawing, of the chosen game only.
    void candidatesAreTheStoredCombinationsOfTheDrawing() {
        PredictionRecord record;
        // Characters three apart are the two candidates for one place: 1 or 4, then 2 or 5, then 3
        // or 6. That makes 2 × 2 × 2 = 8 numbers.
        const std::string n3 = "123456";
        std::copy(n3.begin(), n3.end(), record.candidates.begin() + kN3ApproxBlock);
        test::PredictionWriter(bed_->folder.path()).write(4, record);
        auto* window = bed_->open<ui::PlannerWindow>();
        test::click(window, "cmdcandidates");
        auto* table = test::child<QTableWidget>(window, "tblplan");
        QCOMPARE(table->rowCount(), 8);
        QStringList numbers;
        for (int row = 0; row < 8; ++row) {
            numbers << table->item(row, 0)->text();
        }
        // Sorted because the order of the rows is not what this test is about.
        numbers.sort();
        QCOMPARE(numbers, QStringList({"123", "126", "153", "156", "423", "426", "453", "456"}));
        // Changing the game plans again without another click, and finding nothing stored gives an
        // empty table rather than a notice.
        test::child<QComboBox>(window, "cmbgame")->setCurrentIndex(1);
        QCOMPARE(table->rowCount(), 0);  // nothing stored for N4
        QVERIFY(bed_->messages.notices.empty());
    }

    void filtersPlanAgainAsTheyChange() {
        auto* window = bed_->open<ui::PlannerWindow>();
        type(window, "txtcol1", "9");
        type(window, "txtcol2", "9");
        // The only click on the button; every later count has to follow from the edits alone. With
        // 9 in the first two places and the third open, 990 to 999 remain.
        test::click(window, "cmdfilter");
        auto* table = test::child<QTableWidget>(window, "tblplan");
        QCOMPARE(table->rowCount(), 10);
        type(window, "txtcol3", "09");
        QCOMPARE(table->rowCount(), 2);
        test::child<QCheckBox>(window, "chkdate")->setChecked(true);  // 9/9x is no date: no change
        QCOMPARE(table->rowCount(), 2);
        // Of 990 and 999 only the second reaches a sum of 27; the first has 18.
        type(window, "txtsumlow", "27");
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), QString("999"));
        QVERIFY(bed_->messages.notices.empty());
        test::saveScreenshot(window, "planner.png");
    }

    // On the shipped payouts the numbers come sorted by their modelled payout: the dates last.
    void sortsByModelledPayoutOnTheShippedFacts() {
        const test::ShippedData shipped = test::shippedData();
        test::writeHistory(bed_->folder.path(), shipped.history);
        // init() set the count to 3, so it must be brought into line with the shipped history.
        bed_->state->recordCount = static_cast<int>(shipped.history.size());
        {
            // The inner block ends the life of the exclusive lock before the window is opened.
            const HistoryLock lock = HistoryLock::take(bed_->folder.path(), LockMode::Exclusive);
            QVERIFY(!writeDrawFacts(bed_->folder.path(), shipped.facts, lock));
        }
        auto* window = bed_->open<ui::PlannerWindow>();
        test::child<QComboBox>(window, "cmbgame")->setCurrentIndex(1);
        type(window, "txtnumbers", "1225,7986,0214,5897");
        test::click(window, "cmdtyped");
        test::child<QCheckBox>(window, "chkpayout")->setChecked(true);
        auto* table = test::child<QTableWidget>(window, "tblplan");
        QCOMPARE(table->rowCount(), 4);
        QStringList order;
        for (int row = 0; row < 4; ++row) {
            order << table->item(row, 0)->text();
            QCOMPARE(table->item(row, 5)->text(), QString("1/10000（0.010%）"));
        }
        // 0214 and 1225 read as 14 February and 25 December. They must fill the last two rows, but
        // which of them comes first is left open.
        QVERIFY2(order.mid(2) == QStringList({"0214", "1225"}) ||
                     order.mid(2) == QStringList({"1225", "0214"}),
                 qPrintable(order.join(',')));
        QVERIFY(table->item(0, 2)->text().toDouble() > 1.0);
        test::saveScreenshot(window, "planner-shipped.png");
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The moc file is
// included below because a Q_OBJECT class defined in a .cpp needs its generated code in the same
// file.
QTEST_MAIN(PlannerWindowTest)
#include "planner_window_test.moc"
