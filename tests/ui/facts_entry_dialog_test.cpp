/*
 * Drives the dialog that stores a drawing's date and payouts through its named boxes and its
 * button, as a user would. One test saves values, reads the facts file back and opens a second
 * dialog on it. The other enters one unacceptable value per data row and checks the caution and
 * that no facts file appears. QtTest runs init() and cleanup() around every data row too, so each
 * row starts with a new test bed and no messages.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/window_test_bed.h"
#include "ui/facts_entry_dialog.h"
#include "ui/look.h"

using namespace tevora;

class FactsEntryDialogTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;

    // Reads from the folder, not from the dialog or the state, so it shows what was really
    // written. The lock is held until the read has returned.
    DrawFacts stored() {
        const HistoryLock lock = HistoryLock::take(bed_->folder.path(), LockMode::Shared);
        return readDrawFacts(bed_->folder.path(), lock).facts;
    }
    // setText() does not emit editingFinished, which Qt sends on Return or loss of focus, so it is
    // emitted by hand for the dialog to react.
    static void type(QWidget* dialog, const QString& box, const QString& text) {
        auto* edit = test::child<QLineEdit>(dialog, box);
        edit->setText(text);
        Q_EMIT edit->editingFinished();
    }

  private Q_SLOTS:
    void initTestCase() { ui::installFontSubstitutions(); }
    void init() { bed_ = std::make_unique<test::WindowTestBed>(); }
    void cleanup() { bed_.reset(); }

    void savesWhatIsTypedForTheLastDrawingAndShowsItAgain() {
        bed_->writeHistory({"191 1149", "555 7921"});
        bed_->state->recordCount = 2;
        ui::FactsEntryDialog dialog(*bed_->state, bed_->services);
        QCOMPARE(test::child<QLineEdit>(&dialog, "txtkai")->text(), QString("2"));
        type(&dialog, "txtdate", "1994/10/14");
        // Full-width digits, comma and yen sign must be read as 119800.
        type(&dialog, "txtpay(0)", "１１９，８００円");
        type(&dialog, "txtpay(6)", "38,400");
        QTest::mouseClick(test::child<QPushButton>(&dialog, "cmdok"), Qt::LeftButton);
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].text,
                 std::string("第2回の抽選日・配当を保存しました。"));
        const DrawFacts facts = stored();
        // The date is kept as one number: 1994 * 10000 + 10 * 100 + 14 = 19941014.
        QCOMPARE(drawDate(facts, 2), 19941014);
        QCOMPARE(drawPayout(facts, 2, Game::N3, TicketKind::Straight),
                 std::optional<long long>(119800));
        QCOMPARE(drawPayout(facts, 2, Game::N4, TicketKind::Box), std::optional<long long>(38400));

        ui::FactsEntryDialog again(*bed_->state, bed_->services);
        QCOMPARE(test::child<QLineEdit>(&again, "txtdate")->text(), QString("1994-10-14"));
        QCOMPARE(test::child<QLineEdit>(&again, "txtpay(0)")->text(), QString("119800"));
        // Drawing 1 has no facts, so the 119800 of drawing 2 must not stay in the box.
        type(&again, "txtkai", "1");
        QCOMPARE(test::child<QLineEdit>(&again, "txtpay(0)")->text(), QString());
    }

    void refusesWhatCannotBeAndWritesNothing_data() {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("not an amount") << "1"
                                       << "txtpay(0)"
                                       << "abc"
                                       << "ﾅﾝﾊﾞｰｽﾞ3 ストレート の配当";
        QTest::newRow("not a date") << "1"
                                    << "txtdate"
                                    << "10/14"
                                    << "抽選日は";
        QTest::newRow("not stored") << "3"
                                    << "txtpay(0)"
                                    << "100"
                                    << "第3回は登録されていません";
        // Drawing 2 is 555, which has no other order of its digits and so no box payout.
        QTest::newRow("box of 555") << "2"
                                    << "txtpay(1)"
                                    << "100"
                                    << "すべて同じ数字（555）";
    }

    void refusesWhatCannotBeAndWritesNothing() {
        QFETCH(QString, drawing);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        bed_->writeHistory({"191 1149", "555 7921"});
        ui::FactsEntryDialog dialog(*bed_->state, bed_->services);
        // The drawing goes in first, because changing it reloads the payout boxes and would wipe a
        // value typed before.
        type(&dialog, "txtkai", drawing);
        type(&dialog, box, text);
        QTest::mouseClick(test::child<QPushButton>(&dialog, "cmdok"), Qt::LeftButton);
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].title, std::string("注意"));
        QVERIFY2(QString::fromStdString(bed_->messages.notices[0].text).contains(message),
                 bed_->messages.notices[0].text.c_str());
        QVERIFY(!std::filesystem::exists(bed_->folder.file("TEVFACT.csv")));
    }
};

QTEST_MAIN(FactsEntryDialogTest)
#include "facts_entry_dialog_test.moc"
