/*
 * Feeds the history check dialog a history with known faults and reads back its list, its summary
 * line and the notice shown after a repair. The test bed supplies the data folder, the application
 * state and the services, and it records the notices instead of showing them. Records are written
 * to the folder before the dialog is constructed, because the dialog lists what it finds there. A
 * second test gives it a history without faults and expects an empty list and a disabled repair
 * button.
 */
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "app/history_check_dialog.h"
#include "app/window_test_bed.h"
#include "ui/look.h"

using namespace tevora;

class HistoryCheckDialogTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;

    QStringList listed(const ui::HistoryCheckDialog& dialog) {
        QStringList lines;
        auto* list = test::child<QListWidget>(&dialog, "lstfaults");
        for (int i = 0; i < list->count(); ++i) {
            lines << list->item(i)->text();
        }
        return lines;
    }

  private Q_SLOTS:
    void initTestCase() { ui::installFontSubstitutions(); }
    void init() { bed_ = std::make_unique<test::WindowTestBed>(); }
    void cleanup() { bed_.reset(); }

    void listsTheFaultsAndRepairsWhatTheDigitsAllow() {
        std::vector<DrawRecord> records =
            test::historyFrom({"123 4567", "234 5678", "345 6789", "000 0000", "567 8901"});
        // The digits of drawing 2 stay valid, so its transitions can be worked out again: this is
        // the fault that can be repaired.
        records[1].n3Trans[2] = 11;
        // A digit outside 0 to 9 leaves nothing to compute from, so drawing 3 stays broken after
        // the repair.
        records[2].n3Digit[0] = -4;
        records[3] = DrawRecord{};
        // Drawing 5 is built as the successor of an all-zero drawing, to agree with the emptied
        // record before it. Its record from the first history follows other digits and could be
        // listed as a further fault.
        records[4] = test::historyFrom({"000 0000", "567 8901"})[1];
        test::writeHistory(bed_->folder.path(), records);

        ui::HistoryCheckDialog dialog(*bed_->state, bed_->services);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QString("履歴の点検"));
        QCOMPARE(listed(dialog),
                 QStringList({"第2回: 壊れています（ナンバーズ３の遷移が前回からの桁コードの変化と"
                              "合いません）",
                              "第3回: 壊れています（ナンバーズ３の数字が 0〜9 ではありません）",
                              "第4回: 未登録です（すべて 0 の記録）"}));
        QCOMPARE(test::child<QLabel>(&dialog, "lblsummary")->text(),
                 QString("全 5 回のうち、壊れた回 2、未登録の回 1 です。"));
        auto* repair = test::child<QPushButton>(&dialog, "cmdrepair");
        QVERIFY(repair->isEnabled());

        QTest::mouseClick(repair, Qt::LeftButton);
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        const Notice& shown = bed_->messages.notices[0];
        QCOMPARE(shown.icon, NoticeIcon::Information);
        QCOMPARE(QString::fromStdString(shown.text),
                 QString("第2回: 修復しました（ナンバーズ３の遷移が前回からの桁コードの変化と合いま"
                         "せん）\n第3回: 数字が 0〜9 でないため修復できません（ナンバーズ３の数字が"
                         " 0〜9 ではありません）\n修復した回 1、修復できない回 1 です。"));
        // The list is read again after the repair.
        QCOMPARE(listed(dialog).size(), 2);
        QVERIFY(listed(dialog)[0].startsWith("第3回"));
    }

    void aWholeHistoryHasNothingToRepair() {
        bed_->writeHistory(test::sampleDrawings(30));
        ui::HistoryCheckDialog dialog(*bed_->state, bed_->services);
        QVERIFY(listed(dialog).isEmpty());
        QCOMPARE(test::child<QLabel>(&dialog, "lblsummary")->text(),
                 QString("全 30 回に、壊れた回も未登録の回もありません。"));
        QVERIFY(!test::child<QPushButton>(&dialog, "cmdrepair")->isEnabled());
    }
};

QTEST_MAIN(HistoryCheckDialogTest)
#include "history_check_dialog_test.moc"
