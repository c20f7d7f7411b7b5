// tevora-cli predict and the prediction window, given the same files, must leave the same
// records and show the same texts.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/look.h"
#include "app/recording_messages.h"
#include "cli/predict_drawing.h"
#include "prediction/prediction_window.h"
#include "store/data_files.h"
#include "store/prediction_record.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

using namespace tevora;

Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Writes the same history and prediction records into a folder.
void prepare(const std::filesystem::path& folder, int drawings, int predictionRecords) {
    test::writeHistory(folder, test::historyFrom(test::sampleDrawings(drawings)));
    PredictionFile file(folder, OpenMode::ReadWrite);
    for (int n = 1; n <= predictionRecords; ++n) {
        file.write(n, resetPredictionRecord(n));
    }
}

}  // namespace

class PredictWindowAgreementTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { ui::installFontSubstitutions(); }

    void sameAsPressingSeriesInTheWindow_data() {
        QTest::addColumn<int>("drawings");
        QTest::addColumn<int>("predictionRecords");
        QTest::addColumn<std::optional<int>>("target");
        QTest::newRow("the drawing after the last") << 200 << 1 << std::optional<int>();
        QTest::newRow("the drawing after the last, named") << 200 << 150 << std::optional(201);
        QTest::newRow("a registered drawing") << 200 << 150 << std::optional(120);
        QTest::newRow("drawing 1 (the search wraps it)") << 200 << 150 << std::optional(1);
        QTest::newRow("empty prediction file") << 200 << 0 << std::optional(150);
        QTest::newRow("too few drawings") << 5 << 6 << std::optional<int>();
        QTest::newRow("target 10") << 60 << 60 << std::optional(10);
    }

    void sameAsPressingSeriesInTheWindow() {
        QFETCH(int, drawings);
        QFETCH(int, predictionRecords);
        QFETCH(std::optional<int>, target);

        test::TempFolder windowFolder;
        prepare(windowFolder.path(), drawings, predictionRecords);
        auto windowState = std::make_unique<AppState>();
        windowState->dataFolder = windowFolder.path();
        test::RecordingMessageSink messages;
        ui::UiServices services{messages};
        ui::PredictionWindow window(*windowState, services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* txtkai = window.findChild<QLineEdit*>("txtkai");
        if (target && *target != drawings + 1) {
            // ">" from the drawing before shows the target.
            txtkai->setText(QString::number(*target - 1));
            QTest::mouseClick(window.findChild<QPushButton*>("cmdup"), Qt::LeftButton);
            QCOMPARE(txtkai->text(), QString::number(*target));
        }
        const QString lbln3 = window.findChild<QLabel*>("lbln3")->text();
        QTest::mouseClick(window.findChild<QPushButton*>("cmdexp"), Qt::LeftButton);

        test::TempFolder cliFolder;
        prepare(cliFolder.path(), drawings, predictionRecords);
        auto cliState = std::make_unique<AppState>();
        cliState->dataFolder = cliFolder.path();
        const PredictDrawingOutcome outcome = predictDrawing(*cliState, target);

        QVERIFY(!outcome.refusal);
        QCOMPARE(QString::number(outcome.target), txtkai->text());
        QCOMPARE(QString::fromStdString(outcome.lbln3), lbln3);
        for (int i = 0; i < kResultLabelCount; ++i) {
            const QString name = QString("lbly(%1)").arg(i);
            QCOMPARE(QString::fromLatin1(outcome.labels[static_cast<std::size_t>(i)].c_str()),
                     window.findChild<QLabel*>(name)->text());
        }
        QCOMPARE(test::readBytes(cliFolder.file("TEVEXP.dat")),
                 test::readBytes(windowFolder.file("TEVEXP.dat")));
        QCOMPARE(outcome.predictionSet, windowState->predictionSet);
        QCOMPARE(outcome.messages.empty(), messages.notices.empty());
        if (!messages.notices.empty()) {
            QCOMPARE(outcome.messages.front().text, messages.notices.front().text);
        }
        QCOMPARE(outcome.stored,
                 predictionRecords > 0 && outcome.target <= kMaxDrawNo && outcome.target >= 4);
    }
};

QTEST_MAIN(PredictWindowAgreementTest)
#include "predict_window_agreement_test.moc"
