// tevora-cli predict and sheet and the prediction window, given the same files, must leave the
// same records, show the same texts and print the same lines.

#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "app/window_test_bed.h"
#include "prediction/predict_drawing.h"
#include "prediction/prediction_window.h"
#include "store/data_files.h"
#include "store/prediction_record.h"
#include "support/data_file_writer.h"
#include "ui/look.h"

using namespace tevora;

// Lets QtTest keep an optional target in a data column. It has to stand at global scope, ahead of
// the addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Writes the same history and prediction records into a folder.
void prepare(const std::filesystem::path& folder, int drawings, int predictionRecords) {
    // Called for the window's folder and again for the command's, so both sides start from equal
    // files. With predictionRecords 0 the writer is still made but writes no record.
    test::writeHistory(folder, test::historyFrom(test::sampleDrawings(drawings)));
    test::PredictionWriter file(folder);
    for (int n = 1; n <= predictionRecords; ++n) {
        file.write(n, resetPredictionRecord(n));
    }
}

// The prediction window on the bed's folder, opened and moved to target as a user would.
struct ShownWindow {
    ui::PredictionWindow* window;

    ShownWindow(test::WindowTestBed& bed, std::optional<int> target, int drawings)
        : window(bed.open<ui::PredictionWindow>()) {
        // The window opens on the drawing after the last, so a target of drawings + 1 needs no
        // move.
        if (target && *target != drawings + 1) {
            // ">" from the drawing before shows the target.
            txtkai()->setText(QString::number(*target - 1));
            // One step up from the typed number: for target 120 the box holds 119 before the
            // press. For target 1 it holds 0.
            click("cmdup");
        }
    }
    QLineEdit* txtkai() const { return test::child<QLineEdit>(window, "txtkai"); }
    QString label(const QString& name) const { return test::child<QLabel>(window, name)->text(); }
    void click(const char* button) const { test::click(window, button); }
};

}  // namespace

class PredictWindowAgreementTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Runs once before the tests, so the substitutions are in place when the first window opens.
    void initTestCase() { ui::installFontSubstitutions(); }

    // QtTest pairs this with the slot of the same name without _data and runs that slot once per
    // row. The column names and types must match its QFETCH lines.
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

        test::WindowTestBed windowBed;
        prepare(windowBed.folder.path(), drawings, predictionRecords);
        ShownWindow shown(windowBed, target, drawings);
        if (target) {
            QCOMPARE(shown.txtkai()->text(), QString::number(*target));
        }
        // Read before the button is pressed, since the press may change what the window shows; the
        // command's lbln3 is compared with this earlier text.
        const QString lbln3 = shown.label("lbln3");
        shown.click("cmdexp");
        const auto& messages = windowBed.messages;
        auto* txtkai = shown.txtkai();

        test::TempFolder cliFolder;
        prepare(cliFolder.path(), drawings, predictionRecords);
        auto cliState = std::make_unique<AppState>();
        cliState->dataFolder = cliFolder.path();
        // The command's work is called in process, on a state and folder of its own, so nothing
        // the window did can reach it.
        const PredictDrawingOutcome outcome = predictDrawing(*cliState, target);

        QVERIFY(!outcome.refusal);
        QCOMPARE(QString::number(outcome.target), txtkai->text());
        QCOMPARE(QString::fromStdString(outcome.lbln3), lbln3);
        // The names run from lbly(0). These labels are read as Latin-1, a character for each byte,
        // while lbln3 above is read as UTF-8.
        for (int i = 0; i < kResultLabelCount; ++i) {
            const QString name = QString("lbly(%1)").arg(i);
            QCOMPARE(QString::fromLatin1(outcome.labels[static_cast<std::size_t>(i)].c_str()),
                     shown.label(name));
        }
        // Compares the whole file, so a record changed by mistake beside the target's fails too.
        QCOMPARE(test::readBytes(cliFolder.file("TEVEXP.dat")),
                 test::readBytes(windowBed.folder.file("TEVEXP.dat")));
        QCOMPARE(outcome.predictionSet, windowBed.state->predictionSet);
        // Either both sides give a message or neither does; after that just the first text is
        // compared.
        QCOMPARE(outcome.messages.empty(), messages.notices.empty());
        if (!messages.notices.empty()) {
            QCOMPARE(outcome.messages.front().text, messages.notices.front().text);
        }
        // A prediction is stored when the file has records and the target lies from 4 to
        // kMaxDrawNo. Target 1 with 150 records gives false, target 150 with no records gives
        // false, and target 6 after 5 drawings gives true.
        QCOMPARE(outcome.stored,
                 predictionRecords > 0 && outcome.target <= kMaxDrawNo && outcome.target >= 4);
    }

    void sheetPrintsWhatTheWindowPrints_data() {
        QTest::addColumn<int>("drawings");
        QTest::addColumn<std::optional<int>>("target");
        QTest::newRow("the drawing after the last") << 200 << std::optional<int>();
        QTest::newRow("a registered drawing") << 200 << std::optional(120);
        QTest::newRow("a target below 11") << 30 << std::optional(5);
    }

    void sheetPrintsWhatTheWindowPrints() {
        QFETCH(int, drawings);
        QFETCH(std::optional<int>, target);
        test::WindowTestBed bed;
        // One record more than there are drawings, so that the drawing after the last, 201 of 200,
        // has a record to store into.
        prepare(bed.folder.path(), drawings, drawings + 1);
        // Predictions stored for the targets, so the sheet shows digits and not only "-".
        {
            // Runs before the window opens, and its state is gone by then, so the window and the
            // command both take the prediction from the folder.
            auto state = std::make_unique<AppState>();
            state->dataFolder = bed.folder.path();
            predictDrawing(*state, target);
        }
        ShownWindow shown(bed, target, drawings);
        shown.click("cmdprt");
        // QCOMPARE leaves the test when it fails, so documents[0] below is not reached without a
        // document.
        QCOMPARE(bed.printer.documents.size(), std::size_t{1});
        const std::vector<ui::PrintedLine>& printed = bed.printer.documents[0].lines;

        auto state = std::make_unique<AppState>();
        state->dataFolder = bed.folder.path();
        const SheetOutcome outcome = sheetForDrawing(*state, target);
        QVERIFY(!outcome.refusal && !outcome.sheet.notice);
        // Equal sizes first, as the loop uses one index for both lists.
        QCOMPARE(outcome.sheet.lines.size(), printed.size());
        for (std::size_t i = 0; i < printed.size(); ++i) {
            QCOMPARE(QString::fromStdString(outcome.sheet.lines[i].text), printed[i].text);
        }
    }
};

// Builds the application object that widgets need. The .moc include below it supplies the
// meta-object code of a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(PredictWindowAgreementTest)
#include "predict_window_agreement_test.moc"
