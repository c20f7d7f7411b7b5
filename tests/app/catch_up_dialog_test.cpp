// まとめて登録 through the real windows: the drawings due by the clock, typed by keyboard or filled
// from pasted text, registered in one go or not at all.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include "app/catch_up_dialog.h"
#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "store/data_files.h"
#include "store/draw_facts.h"
#include "support/data_file_writer.h"
#include "ui/look.h"

using namespace tevora;

// Drives the main window, 当選数字登録 and the catch-up dialog by object name and compares exact label
// texts, notices and file bytes. Before each test, and before each data row, init builds a folder
// whose last registered drawing is 7105 and fixes the clock, so every expected number follows from
// those two settings. The dialog tests go through openCatchUp, fill rows by typing or by paste,
// and then check the row boxes and the size or content of TEVORA.dat. Digits read from pasted text
// reach the file only when cmdok is pressed.
class CatchUpDialogTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;
    // Set anew by init for each test; between cleanup and the next init it must not be used.
    ui::MainWindow* main_ = nullptr;

    // A history of 7105 drawings, the last on 2026-11-02(月), and a clock at 2027-01-03 noon in
    // Japan: drawings 7106-7147 are drawn and not registered.
    void writeHistoryEndingOnNovember2() {
        bed_->writeHistory(test::sampleDrawings(7105));
        DrawFacts facts;
        // Only drawing 7105 is given a date here. The dates the tests expect run on from it: 7106
        // on 2026/11/03, 7107 on 2026/11/04.
        facts.at(7105).date = 20261102;
        // Kept in a named local so that the exclusive lock is still held while the facts are
        // written below; a temporary would be gone before that call.
        const HistoryLock lock = HistoryLock::take(bed_->folder.path(), LockMode::Exclusive);
        QVERIFY(!writeDrawFacts(bed_->folder.path(), facts, lock));
    }

    // Opens the dialog the way a user does, through the link in the registration window's due
    // line. The dialog is looked up as soon as the signal returns, so the link's handler must not
    // block until the dialog closes. Returns null when the dialog is missing or never becomes
    // active, so callers that type into it check the result first.
    QWidget* openCatchUp() {
        main_->findChild<QAction*>("mnu1")->trigger();
        QWidget* registration = main_->childWindow("frmregist");
        auto* link = test::child<QLabel>(registration, "lbldue");
        Q_EMIT link->linkActivated("catchup");
        auto* dialog = main_->findChild<ui::CatchUpDialog*>("frmbatch");
        if (dialog != nullptr && !QTest::qWaitForWindowActive(dialog)) {
            return nullptr;
        }
        return dialog;
    }

    // Rows count from 0, so row r belongs to drawing 7106 + r: box(dialog, "txtn4", 20) finds
    // "txtn4(20)", the ナンバーズ４ entry of drawing 7126.
    QLineEdit* box(QWidget* dialog, const char* name, int row) {
        return test::child<QLineEdit>(dialog, QString("%1(%2)").arg(name).arg(row));
    }

    // Cast to long long because QCOMPARE wants both sides of one type, and the expected sizes are
    // written as long long products.
    long long historyBytes() {
        return static_cast<long long>(std::filesystem::file_size(bed_->folder.file("TEVORA.dat")));
    }

  private Q_SLOTS:
    void initTestCase() { ui::installFontSubstitutions(); }

    // The clock and the files are set before the main window opens, so its first display already
    // sees the 42 missing drawings.
    void init() {
        bed_ = std::make_unique<test::WindowTestBed>();
        bed_->setJapanTime(20270103, 12, 0);
        writeHistoryEndingOnNovember2();
        main_ = bed_->open<ui::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }

    void cleanup() { bed_.reset(); }

    void theWindowsTellTheDrawingsDue() {
        QVERIFY(main_->statusBar()->isVisible());
        // From Tuesday 11/03 to Wednesday 12/30 there are 42 weekdays, which gives 7105 + 42 =
        // 7147 as the last drawing due. The next one, 7148, falls on Monday 01/04, after the
        // year-end days without a drawing.
        QCOMPARE(test::child<QLabel>(main_, "lbldue")->text(),
                 QString("次の抽せん 第7148回 2027/01/04(月) 18:30　未登録の抽せん済みの回 "
                         "第7106回〜第7147回（42回、2026/11/03〜2026/12/30）"));
        main_->findChild<QAction*>("mnu1")->trigger();
        QWidget* registration = main_->childWindow("frmregist");
        QCOMPARE(test::child<QLineEdit>(registration, "txtkai")->text(), QString("7106"));
        QCOMPARE(test::child<QLabel>(registration, "lbldate")->text(), QString("2026/11/03(火)"));
        QVERIFY(test::child<QLabel>(registration, "lbldue")->text().contains("まとめて登録(42回)"));
        // 予想 opens on the drawing after the last registered one, drawn already: what is stored
        // for it now is stored after its drawing.
        main_->findChild<QAction*>("mnu2")->trigger();
        auto* date = test::child<QLabel>(main_->childWindow("frmexp"), "lbldate");
        QCOMPARE(date->text(), QString("抽選日\n2026/11/03(火)\n抽せん済み"));
        QVERIFY(date->toolTip().startsWith("第7106回〜第7147回（42回"));
        QVERIFY(test::saveScreenshot(main_, "due-MDITevora.png"));
    }

    // 当選数字登録 and 予想, showing the next drawing as 18:30 passes, call it drawn on the main
    // window's minute, as its own line does.
    void theWindowsFollowTheClockPastTheDrawing() {
        // One minute before the 18:30 drawing of 7106. Both child windows are opened after this
        // change, so they start out with nothing due.
        bed_->setJapanTime(20261103, 18, 29);
        main_->findChild<QAction*>("mnu1")->trigger();
        main_->findChild<QAction*>("mnu2")->trigger();
        QWidget* registration = main_->childWindow("frmregist");
        test::child<QLineEdit>(registration, "txtkai")->setText("7106");
        auto* registrationDate = test::child<QLabel>(registration, "lbldate");
        auto* predictionDate = test::child<QLabel>(main_->childWindow("frmexp"), "lbldate");
        QCOMPARE(registrationDate->text(), QString("2026/11/03(火) 予定"));
        QCOMPARE(test::child<QLabel>(registration, "lbldue")->text(), QString());
        QCOMPARE(predictionDate->text(), QString("抽選日\n2026/11/03(火)\n予定"));

        bed_->setJapanTime(20261103, 18, 31);
        // Fires the minute timer by hand instead of waiting for it. QTimer's timeout is a private
        // signal that a test can't emit directly, so it is invoked by name.
        QVERIFY(QMetaObject::invokeMethod(test::child<QTimer>(main_, "tmrdue"), "timeout"));
        QCOMPARE(registrationDate->text(), QString("2026/11/03(火)"));
        QVERIFY(test::child<QLabel>(registration, "lbldue")->text().contains("まとめて登録(1回)"));
        QCOMPARE(predictionDate->text(), QString("抽選日\n2026/11/03(火)\n抽せん済み"));
        QCOMPARE(test::child<QLabel>(main_->statusBar(), "lbldue")->text(),
                 QString("次の抽せん 第7107回 2026/11/04(水) 18:30　未登録の抽せん済みの回 "
                         "第7106回（2026/11/03）"));
    }

    void fortyTwoDrawingsTypedGoInTogetherOrNotAtAll() {
        QWidget* dialog = openCatchUp();
        QVERIFY(dialog != nullptr);
        QCOMPARE(test::child<QLabel>(dialog, "lblbatch")->text(),
                 QString("第7106回〜第7147回（42回）は抽せん済みで、当選数字が未登録です。"));
        QCOMPARE(test::child<QLabel>(dialog, "lbldate(41)")->text(), QString("2026/12/30(水)"));
        QVERIFY(dialog->findChild<QLineEdit*>("txtn3(42)") == nullptr);

        // By keyboard alone: Enter goes N3, N4, the next drawing's N3.
        dialog->activateWindow();
        // Key events go to the focus widget, and QApplication::focusWidget() is reliable only once
        // the dialog is the active window.
        QTRY_VERIFY(dialog->isActiveWindow());
        box(dialog, "txtn3", 0)->setFocus();
        for (int i = 0; i < 42; ++i) {
            QWidget* at = QApplication::focusWidget();
            // Proves on each round that Enter left the previous row's N4 for this row's N3. The
            // first round checks the setFocus above.
            QCOMPARE(at, box(dialog, "txtn3", i));
            QTest::keyClicks(at, QString("%1").arg(100 + i));
            QTest::keyClick(at, Qt::Key_Return);
            // The focus widget is asked for again because Enter has just moved it; `at` still
            // points to the N3 box.
            QTest::keyClicks(QApplication::focusWidget(), QString("%1").arg(1000 + i));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(test::child<QLabel>(dialog, "lblcheck(0)")->text(), QString("OK"));
        QVERIFY(test::saveScreenshot(dialog, "due-frmbatch.png"));

        // One row the single entry would refuse: nothing is written, and the row is marked.
        box(dialog, "txtn4", 20)->setText("12");
        QVERIFY(test::child<QLabel>(dialog, "lblcheck(20)")->text().contains("ナンバーズ４"));
        // Three characters, so the length alone would pass; the row is refused because the digits
        // are full-width.
        box(dialog, "txtn3", 21)->setText("１２３");
        QVERIFY2(test::child<QLabel>(dialog, "lblcheck(21)")->text().contains("半角"),
                 qPrintable(test::child<QLabel>(dialog, "lblcheck(21)")->text()));
        const std::vector<uint8_t> before = test::readBytes(bed_->folder.file("TEVORA.dat"));
        QTest::mouseClick(test::child<QPushButton>(dialog, "cmdok"), Qt::LeftButton);
        // Two rows are bad, yet one press gives one notice, and it names the earlier row: 7106 +
        // 20 = 7126.
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].title, std::string("注意"));
        QVERIFY(bed_->messages.notices[0].text.starts_with("第7126回: "));
        QCOMPARE(test::readBytes(bed_->folder.file("TEVORA.dat")), before);

        // Puts back what the loop typed in these rows: 1000 + 20 and 100 + 21.
        box(dialog, "txtn4", 20)->setText("1020");
        box(dialog, "txtn3", 21)->setText("121");
        QTest::mouseClick(test::child<QPushButton>(dialog, "cmdok"), Qt::LeftButton);
        QCOMPARE(bed_->messages.notices.back().text,
                 std::string("第7106回〜第7147回（42回）の当選数字を登録しました。"));
        // The file holds 73 bytes for each drawing, so 7147 drawings make 521731 bytes.
        QCOMPARE(historyBytes(), 7147LL * 73);
        // Retried, since the dialog may disappear only after further events have been handled.
        QTRY_VERIFY(main_->findChild<ui::CatchUpDialog*>("frmbatch") == nullptr);
        // The windows follow: nothing is due any more.
        QVERIFY(!main_->statusBar()->isVisible());
        QCOMPARE(test::child<QLineEdit>(main_->childWindow("frmregist"), "txtkai")->text(),
                 QString("7147"));
    }

    void aPastedDateThatIsNotTheRowsFillsNothing() {
        QWidget* dialog = openCatchUp();
        // The second line dates drawing 7107 a day late, 11/05 instead of 11/04. Lines are judged
        // one by one: the first still fills row 0, while row 1 stays empty.
        test::child<QPlainTextEdit>(dialog, "txtpaste")
            ->setPlainText("第7106回 2026/11/03 123 4567\n第7107回 2026/11/05 089 0012\n");
        QTest::mouseClick(test::child<QPushButton>(dialog, "cmdpaste"), Qt::LeftButton);
        QCOMPARE(
            test::child<QPlainTextEdit>(dialog, "txtpasted")->toPlainText(),
            QString("1 回分を読み取りました。\n2行目: 第7107回の抽選日 2026/11/05(木) が、この回"
                    "の抽選日 2026/11/04(水) と違います。"));
        QCOMPARE(box(dialog, "txtn3", 0)->text(), QString("123"));
        QCOMPARE(box(dialog, "txtn3", 1)->text(), QString());
    }

    // Each sample carries the same two drawings, 7106 as 123 4567 and 7107 as 089 0012, in another
    // layout, so one set of checks serves them all.
    void pastedTextFillsTheRows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("told");
        QTest::newRow("lines of a results page")
            << "第7106回 2026年11月3日(火) 123 4567\n第7107回 2026年11月4日(水) 089 0012\n"
            << "2 回分を読み取りました。";
        QTest::newRow("a table, columns in another order")
            << "ナンバーズ4\t回別\tナンバーズ3\n4567\t第7106回\t123\n0012\t第7107回\t089\n"
            << "2 回分を読み取りました。";
        QTest::newRow("full-width")
            << "第７１０６回　１２３　４５６７\n第７１０７回　０８９　００１２\n"
            << "2 回分を読み取りました。";
        QTest::newRow("one game per block") << "ナンバーズ3\n第7106回 123\n第7107回 "
                                               "089\nナンバーズ4\n第7106回 4567\n第7107回 0012\n"
                                            << "2 回分を読み取りました。";
        // Drawing 7108 is refused for its two-digit number. Drawing 7000 reads well but is already
        // registered, so it is counted in a separate message and not among the 2 read.
        QTest::newRow("a bad line")
            << "第7106回 123 4567\n第7107回 089 0012\n第7108回 12 3456\n"
               "第7000回 111 2222\n"
            << "2 回分を読み取りました。\n3行目: 「第7108回 12 3456」を読めません。数字「12」が"
               "当選数字の桁数ではありません。\n未登録の抽せん済みの回ではない 1 回分は取り込み"
               "ません。";
    }

    void pastedTextFillsTheRows() {
        QFETCH(QString, text);
        QFETCH(QString, told);
        QWidget* dialog = openCatchUp();
        const std::vector<uint8_t> before = test::readBytes(bed_->folder.file("TEVORA.dat"));
        test::child<QPlainTextEdit>(dialog, "txtpaste")->setPlainText(text);
        QTest::mouseClick(test::child<QPushButton>(dialog, "cmdpaste"), Qt::LeftButton);
        QCOMPARE(test::child<QPlainTextEdit>(dialog, "txtpasted")->toPlainText(), told);
        QVERIFY(test::saveScreenshot(dialog, QString("paste-%1.png").arg(QTest::currentDataTag())));
        QCOMPARE(box(dialog, "txtn3", 0)->text(), QString("123"));
        QCOMPARE(box(dialog, "txtn4", 0)->text(), QString("4567"));
        // Compared as text, so that a leading zero lost on the way, 89 or 12, would fail.
        QCOMPARE(box(dialog, "txtn3", 1)->text(), QString("089"));
        QCOMPARE(box(dialog, "txtn4", 1)->text(), QString("0012"));
        QCOMPARE(box(dialog, "txtn3", 2)->text(), QString());
        QCOMPARE(test::child<QLabel>(dialog, "lblcheck(1)")->text(), QString("OK"));
        // Read, not written: the player sees the rows first.
        QCOMPARE(test::readBytes(bed_->folder.file("TEVORA.dat")), before);
        QTest::mouseClick(test::child<QPushButton>(dialog, "cmdok"), Qt::LeftButton);
        QCOMPARE(bed_->messages.notices.back().text,
                 std::string("第7106回〜第7107回（2回）の当選数字を登録しました。"));
        // The 40 rows left blank after 7107 don't stop the press: the two filled ones are
        // registered, giving 7107 records.
        QCOMPARE(historyBytes(), 7107LL * 73);
    }
};

QTEST_MAIN(CatchUpDialogTest)
#include "catch_up_dialog_test.moc"
