// Importing a CSV must leave the bytes that typing the same drawings into the registration window
// leaves.

#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "app/window_test_bed.h"
#include "exchange/history_import.h"
#include "registration/registration_window.h"
#include "store/data_files.h"
#include "store/numbers.h"
#include "store/prediction_record.h"
#include "support/data_file_writer.h"

using namespace tevora;

namespace {

// One drawing in the form both paths consume: the number, then the two digit groups as text, so
// leading zeros survive in the key presses and in the CSV.
struct Typed {
    int drawNo;
    QString n3;
    QString n4;
};

// Each test case calls this twice with the same counts, so both folders start alike. A count of 0
// skips its writer altogether, which leaves the folder without that data.
void prepare(const std::filesystem::path& folder, int drawings, int predictionRecords) {
    if (drawings > 0) {
        test::writeHistory(folder, test::historyFrom(test::sampleDrawings(drawings)));
    }
    if (predictionRecords > 0) {
        test::PredictionWriter file(folder);
        for (int n = 1; n <= predictionRecords; ++n) {
            file.write(n, resetPredictionRecord(n));
        }
    }
}

// Covers first to last inclusive. Drawing n takes the text at index n + 6, so the last one reads
// index last + 6, the final element of the last + 7 texts requested. Each text holds three digits,
// one separator at index 3, then the second group.
std::vector<Typed> sampleTyped(int first, int last) {
    const std::vector<std::string> texts = test::sampleDrawings(last + 7);
    std::vector<Typed> typed;
    for (int n = first; n <= last; ++n) {
        // Shifted, so the digits differ from the stored sample ones.
        const std::string& t = texts[static_cast<std::size_t>(n + 6)];
        typed.push_back(
            {n, QString::fromStdString(t.substr(0, 3)), QString::fromStdString(t.substr(4))});
    }
    return typed;
}

}  // namespace

class ImportWindowAgreementTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void sameBytesAsTypingEachDrawing_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("predictionRecords");
        QTest::addColumn<int>("replaced");  // a stored drawing typed again with other digits
        QTest::newRow("empty folder") << 0 << 0 << 0;
        QTest::newRow("appending, predictions stored") << 20 << 15 << 0;
        // Gives 41 entries: drawing 7 with new digits, then 21 to 60.
        QTest::newRow("replacing one and appending") << 20 << 21 << 7;
    }

    void sameBytesAsTypingEachDrawing() {
        QFETCH(int, stored);
        QFETCH(int, predictionRecords);
        QFETCH(int, replaced);
        std::vector<Typed> drawings = sampleTyped(stored + 1, stored + 40);
        if (replaced > 0) {
            // The replacement goes in front, so both paths overwrite a stored drawing before they
            // append any.
            drawings.insert(drawings.begin(), sampleTyped(replaced, replaced).front());
        }

        test::WindowTestBed byHand;
        prepare(byHand.folder.path(), stored, predictionRecords);
        auto* window = byHand.open<ui::RegistrationWindow>();
        QApplication::setActiveWindow(window);
        // A failed check returns from the test here, before any input is sent.
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* txtkai = test::child<QLineEdit>(window, "txtkai");
        auto* txtn3 = test::child<QLineEdit>(window, "txtn3");
        auto* txtn4 = test::child<QLineEdit>(window, "txtn4");
        for (const Typed& d : drawings) {
            // The number is set directly, while the digits below go through real mouse and key
            // events, as a user would enter them.
            txtkai->setText(QString::number(d.drawNo));
            QTest::mouseClick(txtn3, Qt::LeftButton);
            QTest::keyClicks(txtn3, d.n3);
            QTest::mouseClick(txtn4, Qt::LeftButton);
            QTest::keyClicks(txtn4, d.n4);
            test::click(window, "cmdok");
        }
        // One notice per confirmed drawing shows that no entry passed silently or raised an extra
        // message.
        QCOMPARE(byHand.messages.notices.size(), drawings.size());

        // Built from the same vector in the same order, so any difference in the files comes from
        // the import path and not from the input.
        std::string csv = "回号,ナンバーズ3,ナンバーズ4\n";
        for (const Typed& d : drawings) {
            csv +=
                decimalText(d.drawNo) + "," + d.n3.toStdString() + "," + d.n4.toStdString() + "\n";
        }
        test::TempFolder imported;
        prepare(imported.path(), stored, predictionRecords);
        auto cliState = std::make_unique<AppState>();
        cliState->dataFolder = imported.path();
        const ImportOutcome outcome = importHistory(*cliState, parseHistoryCsv(csv), true);
        QVERIFY(outcome.problems.empty());
        // The range stored + 1 to stored + 40 always holds 40 new drawings; a replacement is
        // counted separately below.
        QCOMPARE(outcome.counts.added, 40);
        QCOMPARE(outcome.counts.replaced, replaced > 0 ? 1 : 0);

        QCOMPARE(test::readBytes(imported.file("TEVORA.dat")),
                 test::readBytes(byHand.folder.file("TEVORA.dat")));
        QCOMPARE(test::readBytes(imported.file("TEVEXP.dat")),
                 test::readBytes(byHand.folder.file("TEVEXP.dat")));
    }
};

QTEST_MAIN(ImportWindowAgreementTest)
#include "import_window_agreement_test.moc"
