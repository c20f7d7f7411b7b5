// The open windows follow the data files when another program changes them, and a press that
// must wait for another writer leaves its window painted and free.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "app/history_check_dialog.h"
#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "prediction/prediction_window.h"
#include "registration/register_drawing.h"
#include "registration/registration_window.h"
#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/prediction_record.h"
#include "tickets/ticket_log.h"
#include "tickets/tickets_window.h"
#include "ui/writer_lock_wait.h"

using namespace tevora;

namespace {

// Another program: its own state, the core's import, the same folder.
void importElsewhere(const std::filesystem::path& folder, int drawings) {
    const std::vector<std::string> numbers = test::sampleDrawings(drawings);
    std::string csv = "draw,n3,n4\n";
    for (int n = 1; n <= drawings; ++n) {
        const std::string& d = numbers[static_cast<std::size_t>(n - 1)];
        csv += std::to_string(n) + "," + d.substr(0, 3) + "," + d.substr(4) + "\n";
    }
    // A fresh state, so this import and the windows under test meet in the folder alone.
    auto other = std::make_unique<AppState>();
    other->dataFolder = folder;
    const ImportOutcome outcome = importHistory(*other, parseHistoryCsv(csv), false);
    // QVERIFY returns from this helper alone: the failure is recorded, yet the calling test goes
    // on with its next line.
    QVERIFY(outcome.problems.empty() && !outcome.failure);
}

// The drawing number of the prediction stored for drawing n; empty when it holds none (a reset
// record, or none at all).
std::string storedDrawNo(const std::filesystem::path& folder, int n) {
    // The order of the conditions matters: read is asked just for a number within the file, and
    // the candidates are looked at after read has filled the record. A first candidate of '-' or a
    // zero byte counts as no prediction.
    PredictionFile file(folder, OpenMode::Read);
    PredictionRecord record;
    if (!file.isOpen() || n > file.recordCount() || !file.read(n, record) ||
        record.candidates[0] == '-' || record.candidates[0] == '\0') {
        return {};
    }
    // drawNo is taken at its full width, padding included: drawing 26 reads "26 " with a trailing
    // space, and callers compare with that.
    return std::string(record.drawNo.begin(), record.drawNo.end());
}

}  // namespace

class DataFileWatchTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;
    ui::MainWindow* window_ = nullptr;

    void trigger(const char* action) { window_->findChild<QAction*>(action)->trigger(); }
    QWidget* open(const char* name) { return window_->childWindow(name); }
    QString text(const char* window, const QString& control) {
        // Read through Qt's property system, so one helper serves line edits and labels; a widget
        // without a text property gives an empty string.
        return test::child<QWidget>(open(window), control)->property("text").toString();
    }

    // The window's wait for the lock counts its bound on now, which the test moves.
    std::chrono::milliseconds now_{0};
    void driveTheWait(QWidget* shown) {
        auto* wait = shown->findChild<ui::WriterLockWait*>();
        QVERIFY(wait != nullptr);
        now_ = std::chrono::milliseconds{0};
        wait->setClock([this] { return now_; });
    }

    // Just short of the bound the press still waits; at the bound it ends with the busy notice.
    void passTheBound(QWidget* shown) {
        now_ = kLockWait - std::chrono::milliseconds{1};
        QTest::qWait(150);  // a few steps of the wait
        QVERIFY(test::child<QLabel>(shown, "lblwait")->isVisible());
        QVERIFY(bed_->messages.notices.empty());
        now_ = kLockWait;
        QTRY_VERIFY(!bed_->messages.notices.empty());
    }

  private Q_SLOTS:
    void init() {
        bed_ = std::make_unique<test::WindowTestBed>();
        // Imported, as a user starts, so that the prediction file holds records to store into.
        importElsewhere(bed_->folder.path(), 20);
        window_ = bed_->open<ui::MainWindow>();
    }

    void cleanup() { bed_.reset(); }

    void everyOpenWindowFollowsAnImportByAnotherProgram() {
        for (const char* menu : {"mnu1", "mnu2", "mnu3", "mnuanalysis", "mnurecord"}) {
            trigger(menu);
        }
        // Registration opens on the latest drawing and prediction on the one after it. The record
        // window may fill in later, hence its waiting check.
        QCOMPARE(text("frmregist", "txtkai"), QString("20"));
        QCOMPARE(text("frmexp", "txtkai"), QString("21"));
        QCOMPARE(text("frmstatistics", "txtkai1"), QString("20"));
        QCOMPARE(test::child<QSpinBox>(open("frmanalysis"), "txtto")->value(), 20);
        QTRY_COMPARE(text("frmrecord", "txtkai1"), QString("20"));

        importElsewhere(bed_->folder.path(), 25);

        // The waiting check runs the event loop until the change has arrived. The plain checks
        // after it demand that those windows have moved by then too; the record window again gets
        // a wait of its own.
        QTRY_COMPARE(text("frmexp", "txtkai"), QString("26"));
        QCOMPARE(text("frmregist", "txtkai"), QString("25"));
        QCOMPARE(text("frmstatistics", "txtkai1"), QString("25"));
        QCOMPARE(test::child<QSpinBox>(open("frmanalysis"), "txtto")->value(), 25);
        QVERIFY(test::child<QLabel>(open("frmanalysis"), "lblsummary")->text().contains("第25回"));
        QTRY_COMPARE(text("frmrecord", "txtkai1"), QString("25"));
        QCOMPARE(window_->mdiArea()->subWindowList().size(), 5);
        QVERIFY(bed_->messages.notices.empty());
        window_->tileVertically();
        QVERIFY(test::saveScreenshot(window_, "followed_import.png"));

        // 連続予想 then predicts and stores the new next drawing.
        test::click(open("frmexp"), "cmdexp");
        QCOMPARE(text("frmexp", "txtkai"), QString("26"));
        QCOMPARE(storedDrawNo(bed_->folder.path(), 26), std::string("26 "));
        QVERIFY(bed_->messages.notices.empty());
    }

    // A drawing the user browsed to, the next one, shows its digits once another program has
    // registered it; what was typed over a browse is left alone.
    void aDrawingBrowsedToShowsWhatTheFilesNowHold() {
        trigger("mnu1");
        trigger("mnu2");
        QWidget* prediction = open("frmexp");
        QWidget* registration = open("frmregist");
        auto* target = test::child<QLineEdit>(prediction, "txtkai");
        target->selectAll();
        QTest::keyClicks(target, "20");
        test::click(prediction, "cmdup");
        test::click(registration, "cmdup");
        QCOMPARE(text("frmexp", "txtkai"), QString("21"));
        QCOMPARE(text("frmregist", "txtkai"), QString("21"));
        const QString unregistered = text("frmexp", "lbln3");

        importElsewhere(bed_->folder.path(), 21);

        const std::string digits = test::sampleDrawings(21).back();
        QTRY_COMPARE(text("frmexp", "lbln3"), QString::fromStdString(digits.substr(0, 3)));
        QVERIFY(text("frmexp", "lbln3") != unregistered);
        QTRY_COMPARE(text("frmregist", "txtn4"), QString::fromStdString(digits.substr(4)));
        QCOMPARE(text("frmexp", "txtkai"), QString("21"));
        QCOMPARE(text("frmregist", "txtkai"), QString("21"));

        auto* n3 = test::child<QLineEdit>(registration, "txtn3");
        n3->selectAll();
        QTest::keyClicks(n3, "999");
        importElsewhere(bed_->folder.path(), 22);
        QTRY_COMPARE(text("frmexp", "txtkai"), QString("21"));
        QTest::qWait(1000);
        QCOMPARE(n3->text(), QString("999"));
        QVERIFY(bed_->messages.notices.empty());
    }

    // The ticket log and the facts are the folder's files too: 購入記録 follows a ticket added
    // by another program.
    void theTicketsWindowFollowsTheLogAndTheFacts() {
        trigger("mnutickets");
        auto* table = test::child<QTableWidget>(open("frmtickets"), "tbltickets");
        QCOMPARE(table->rowCount(), 0);
        Ticket ticket;
        ticket.number = "123";
        ticket.firstDraw = 21;
        QVERIFY(!addTickets(bed_->folder.path(), {ticket}).failure);
        QTRY_COMPARE(table->rowCount(), 1);
        QVERIFY(bed_->messages.notices.empty());
    }

    // 購入記録 reading behind another writer waits without freezing and fills its table after.
    void theTicketsWindowWaitsForAWriterAndFillsAfter() {
        trigger("mnutickets");
        QWidget* tickets = open("frmtickets");
        auto* table = test::child<QTableWidget>(tickets, "tbltickets");
        auto other = std::make_unique<HistoryLock>(
            HistoryLock::take(bed_->folder.path(), LockMode::Exclusive));
        QVERIFY(other->held());
        Ticket ticket;
        ticket.number = "123";
        ticket.firstDraw = 21;
        QVERIFY(!addTickets(bed_->folder.path(), *other, {ticket}).failure);
        QElapsedTimer clock;
        clock.start();
        qobject_cast<ui::TicketsWindow*>(tickets)->reload();
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(test::child<QLabel>(tickets, "lblwait")->isVisible());
        QTest::qWait(200);
        other.reset();
        QTRY_COMPARE(table->rowCount(), 1);
        QVERIFY(bed_->messages.notices.empty());
    }

    // The check dialog, a window of the main window but not in its area, checks anew.
    void theCheckDialogChecksAnew() {
        ui::HistoryCheckDialog dialog(*bed_->state, bed_->services, window_);
        dialog.show();
        auto* summary = test::child<QLabel>(&dialog, "lblsummary");
        QVERIFY2(summary->text().startsWith("全 20 回"), qPrintable(summary->text()));
        importElsewhere(bed_->folder.path(), 25);
        // The summary must change with no press in the dialog.
        QTRY_VERIFY2(summary->text().startsWith("全 25 回"), qPrintable(summary->text()));
    }

    // What the user typed or browsed to stays; only the windows that showed the latest move.
    void aTargetTheUserChoseStays() {
        trigger("mnu1");
        trigger("mnu2");
        trigger("mnu3");  // follows the latest drawings: it shows when the change has arrived
        auto* target = test::child<QLineEdit>(open("frmexp"), "txtkai");
        target->selectAll();
        QTest::keyClicks(target, "15");
        test::click(open("frmregist"), "cmddwn");
        QCOMPARE(text("frmregist", "txtkai"), QString("19"));

        importElsewhere(bed_->folder.path(), 25);
        // The window that follows is awaited first: before the change arrives, 15 and 19 would
        // stand there anyway and the two checks below would prove nothing.
        QTRY_COMPARE(text("frmstatistics", "txtkai1"), QString("25"));
        QCOMPARE(text("frmexp", "txtkai"), QString("15"));
        QCOMPARE(text("frmregist", "txtkai"), QString("19"));
    }

    // A press that another writer holds up: the busy pointer and the line, the window goes on
    // painting and taking clicks, and the press is carried out once the other writer is done.
    void aPressWaitsForAnotherWriterWithoutFreezing_data() {
        // QtTest runs the test below once for each row, with init and cleanup around it.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::newRow("登録") << "mnu1"
                              << "frmregist"
                              << "cmdok";
        QTest::newRow("連続予想") << "mnu2"
                                  << "frmexp"
                                  << "cmdexp";
    }

    void aPressWaitsForAnotherWriterWithoutFreezing() {
        QFETCH(QString, menu);
        QFETCH(QString, window);
        QFETCH(QString, button);
        trigger(qPrintable(menu));
        QWidget* shown = open(qPrintable(window));
        // Registration needs something to store, so 21, the next drawing after the 20 imported, is
        // typed in with its numbers. Prediction already points at 21.
        if (window == "frmregist") {
            auto* kai = test::child<QLineEdit>(shown, "txtkai");
            kai->selectAll();
            QTest::keyClicks(kai, "21");
            for (auto [box, digits] : {std::pair{"txtn3", "123"}, std::pair{"txtn4", "4567"}}) {
                auto* entry = test::child<QLineEdit>(shown, box);
                entry->selectAll();
                QTest::keyClicks(entry, digits);
            }
        }
        // Held by pointer so that reset() can release the lock in the middle of the test.
        auto other = std::make_unique<HistoryLock>(
            HistoryLock::take(bed_->folder.path(), LockMode::Exclusive));
        QVERIFY(other->held());

        // No wait stands between the click and the checks: the click itself must return with the
        // line and the busy pointer already up.
        test::click(shown, button);
        auto* line = test::child<QLabel>(shown, "lblwait");
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QString("ほかの Tevora の書き込みを待っています…"));
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(bed_->messages.notices.empty());
        QVERIFY(test::saveScreenshot(shown, "waiting_" + window + ".png"));
        // The window is not frozen: it paints, and a second press is taken (and not doubled).
        shown->repaint();
        test::click(shown, button);
        // Runs the event loop for 200 ms with the lock still held; the wait must not end in that
        // time.
        QTest::qWait(200);
        QVERIFY(line->isVisible());

        // No other program waits while the user reads the box that ends the press.
        bool freeWhileShown = false;
        // Has to be in place before the other writer lets go, since the box follows from that. The
        // callback asks for the exclusive lock with a wait of 0 ms, so it gets the lock at once or
        // reports false, and the temporary lock ends with the statement, leaving nothing held.
        bed_->messages.onShow = [&](const Notice&) {
            freeWhileShown = HistoryLock::take(bed_->folder.path(), LockMode::Exclusive,
                                               std::chrono::milliseconds{0})
                                 .held();
        };
        other.reset();
        QTRY_VERIFY(!line->isVisible());
        // Qt keeps override pointers on a stack, so null means that each one set has also been
        // restored.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // One notice, not two, shows that the second press did not register again. A prediction
        // ends without a box, so the stored record is its proof.
        if (window == "frmregist") {
            QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
            QCOMPARE(bed_->messages.notices[0].text, std::string(kRegisteredMessage));
            QVERIFY(freeWhileShown);
        } else {
            QVERIFY(bed_->messages.notices.empty());
            QCOMPARE(storedDrawNo(bed_->folder.path(), 21), std::string("21 "));
        }
    }

    // What a press leaves on the window: the target, the winning numbers and the labels.
    QStringList shownTexts(const QString& window) {
        QStringList names = {"txtkai"};
        if (window == "frmregist") {
            names << "txtn3"
                  << "txtn4";
        } else {
            names << "lbln3"
                  << "lbln4";
            // The result labels carry their index in the object name, from lbly(0) up to
            // kResultLabelCount - 1.
            for (int i = 0; i < kResultLabelCount; ++i) {
                names << QString("lbly(%1)").arg(i);
            }
        }
        QStringList texts;
        for (const QString& name : names) {
            // The name goes in with the text, so a failed comparison tells which control differs.
            texts << name + "=" + text(qPrintable(window), name);
        }
        return texts;
    }

    void typeTarget(QWidget* shown, const QString& target) {
        auto* kai = test::child<QLineEdit>(shown, "txtkai");
        kai->selectAll();
        QTest::keyClicks(kai, target);
    }

    // The single runs and the browse buttons, which only read: the same wait, the same outcome.
    void aRunOrBrowseWaitsForAnotherWriterWithoutFreezing_data() {
        // start is the target typed in before the press; in each row it lies below 20, within the
        // imported history.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("start");
        QTest::newRow("予想３－１") << "mnu2"
                                    << "frmexp"
                                    << "cmdy31"
                                    << "18";
        QTest::newRow("予想４－２") << "mnu2"
                                    << "frmexp"
                                    << "cmdy42"
                                    << "18";
        QTest::newRow("予想 >") << "mnu2"
                                << "frmexp"
                                << "cmdup"
                                << "17";
        QTest::newRow("予想 <<") << "mnu2"
                                 << "frmexp"
                                 << "cmdfdwn"
                                 << "18";
        QTest::newRow("登録 <<") << "mnu1"
                                 << "frmregist"
                                 << "cmdfdwn"
                                 << "12";
        QTest::newRow("登録 >") << "mnu1"
                                << "frmregist"
                                << "cmdup"
                                << "12";
    }

    void aRunOrBrowseWaitsForAnotherWriterWithoutFreezing() {
        QFETCH(QString, menu);
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, start);
        trigger(qPrintable(menu));
        QWidget* shown = open(qPrintable(window));
        typeTarget(shown, start);
        // A first press with no other writer around gives the reference, so the test need not know
        // what each button should show.
        test::click(shown, button);
        const QStringList unhindered = shownTexts(window);
        QVERIFY(bed_->messages.notices.empty());

        // The first press may have moved the target, so the same start is typed again to make both
        // outcomes comparable.
        typeTarget(shown, start);
        auto other = std::make_unique<HistoryLock>(
            HistoryLock::take(bed_->folder.path(), LockMode::Exclusive));
        QVERIFY(other->held());
        test::click(shown, button);
        auto* line = test::child<QLabel>(shown, "lblwait");
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QString(ui::kWaitingForWriterText));
        QVERIFY(QApplication::overrideCursor() != nullptr);
        // The target has not moved: nothing of the press shows while the lock is held.
        QCOMPARE(text(qPrintable(window), "txtkai"), start);
        // Events go on being handled while it waits, and a second press is not doubled.
        bool timerRan = false;
        // A zero timer fires from the event loop, so it shows that events are handled while the
        // press is still pending.
        QTimer::singleShot(0, [&] { timerRan = true; });
        shown->repaint();
        test::click(shown, button);
        QTest::qWait(200);
        QVERIFY(timerRan);
        QVERIFY(line->isVisible());

        other.reset();
        QTRY_VERIFY(!line->isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // Also catches a doubled press: a one-step browse carried out twice would end one drawing
        // too far.
        QCOMPARE(shownTexts(window), unhindered);
        QVERIFY(bed_->messages.notices.empty());
    }

    void aWriterKeptPastTheBoundEndsARunOrBrowseWithTheBusyNotice_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::newRow("予想４－１") << "mnu2"
                                    << "frmexp"
                                    << "cmdy41";
        QTest::newRow("登録 <") << "mnu1"
                                << "frmregist"
                                << "cmddwn";
    }

    void aWriterKeptPastTheBoundEndsARunOrBrowseWithTheBusyNotice() {
        QFETCH(QString, menu);
        QFETCH(QString, window);
        QFETCH(QString, button);
        trigger(qPrintable(menu));
        QWidget* shown = open(qPrintable(window));
        driveTheWait(shown);
        const HistoryLock other = HistoryLock::take(bed_->folder.path(), LockMode::Exclusive);
        QVERIFY(other.held());
        test::click(shown, button);
        QVERIFY(test::child<QLabel>(shown, "lblwait")->isVisible());
        passTheBound(shown);
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0], lockBusyNotice());
        QVERIFY(!test::child<QLabel>(shown, "lblwait")->isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(storedDrawNo(bed_->folder.path(), 21), std::string());
    }

    void aWriterThatDoesNotLetGoEndsTheWaitWithTheBusyNotice() {
        trigger("mnu2");
        QWidget* shown = open("frmexp");
        driveTheWait(shown);
        const HistoryLock other = HistoryLock::take(bed_->folder.path(), LockMode::Exclusive);
        QVERIFY(other.held());
        test::click(shown, "cmdexp");
        passTheBound(shown);
        QCOMPARE(bed_->messages.notices[0], lockBusyNotice());
        QVERIFY(!test::child<QLabel>(shown, "lblwait")->isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(storedDrawNo(bed_->folder.path(), 21), std::string());
    }
};

QTEST_MAIN(DataFileWatchTest)
#include "data_file_watch_test.moc"
