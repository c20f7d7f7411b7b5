// The record window and `tevora-cli backtest --json` (and `--live`), given the same files, show
// the same figures.

#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "app/window_test_bed.h"
#include "record/record_view.h"
#include "record/record_window.h"
#include "store/data_files.h"
#include "support/data_file_writer.h"
#include "ui/controls.h"

using namespace tevora;

namespace {

// Runs in the folder the window uses, so both read the same files. The extra arguments come after
// the fixed ones.
nlohmann::json cliJson(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(TEVORA_CLI, QStringList{"backtest", "--json"} + arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        // This function returns a value, so the QtTest macros, which return nothing on failure,
        // cannot be used here. Ending the whole run also avoids parsing empty output.
        qFatal("tevora-cli failed: %s", process.readAllStandardError().constData());
    }
    return nlohmann::json::parse(process.readAllStandardOutput().toStdString());
}

// Every cell of the row needs an item, as item() gives null for an empty one.
QStringList row(const QTableWidget* table, int r) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c) {
        cells << table->item(r, c)->text();
    }
    return cells;
}

QStringList expectedHitRow(const nlohmann::json& method, const nlohmann::json& figures,
                           const QString& kind) {
    const int hits = figures["hits"].get<int>();
    const double expected = figures["expected"].get<double>();
    // The first cell is left empty for the caller to fill with the method's caption. Numbers from
    // the JSON go through the text functions here, so the comparison is made on displayed text.
    return {QString(),
            kind,
            QString::number(method["targets"].get<int>()),
            QString::number(hits),
            ui::qtText(expectationText(expected)),
            ui::qtText(ratioText(hits, expected)),
            ui::qtText(pValueText(figures["pValue"].get<double>())),
            ui::qtText(pValueText(figures["holmPValue"].get<double>()))};
}

// Every figure of the hit and money tables against the JSON, method by method.
void compareTables(const QTableWidget* hits, const QTableWidget* money, const nlohmann::json& j) {
    // Counts through the hit table across all methods, so the checks have to run in the table's
    // order: straight, box, then the columns.
    int r = 0;
    for (std::size_t m = 0; m < 4; ++m) {
        const nlohmann::json& method = j["methods"][m];
        const QString caption = ui::qtText(runHeading(kContinuousOrder[m]));
        auto check = [&](const nlohmann::json& figures, const QString& kind) {
            // A failed comparison returns from this lambda only. r has moved on by then, so later
            // rows still line up.
            QStringList expected = expectedHitRow(method, figures, kind);
            expected[0] = caption;
            QCOMPARE(row(hits, r++), expected);
        };
        check(method["straight"], "ストレート");
        check(method["box"], "ボックス（ストレートを除く）");
        for (const nlohmann::json& column : method["columns"]) {
            check(column, ui::qtText(column["column"].get<std::string>()) + "の位");
        }
        for (const char* kind : {"straight", "box"}) {
            const nlohmann::json& yen = method["money"][kind];
            // Two rows for each method, straight first: the box row of the second method is 2 x 1
            // + 1 = 3.
            const QStringList cells = row(money, static_cast<int>(2 * m) + (kind[0] == 'b'));
            QCOMPARE(cells[0], caption);
            QCOMPARE(cells[2], QString::number(yen["tickets"].get<long long>()));
            QCOMPARE(cells[3], ui::qtText(yenText(yen["stake"].get<long long>())));
            QCOMPARE(cells[4], ui::qtText(yenText(yen["theoreticalReturn"].get<long long>())));
            QCOMPARE(cells[6], ui::qtText(yenText(yen["randomReturn"].get<long long>())));
        }
    }
    // Catches rows in the table that the JSON does not have.
    QCOMPARE(hits->rowCount(), r);
}

}  // namespace

// Opens the real window on a small data folder and compares its tables with the command line's
// output, first after the run that follows opening, then for ranges typed in.
class RecordWindowAgreementTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { ui::installFontSubstitutions(); }

    void sameFiguresAsTheCommandLine() {
        test::WindowTestBed bed;
        const auto records = bed.writeHistory(test::sampleDrawings(240));
        {
            // Predictions stored for some registered drawings, as the live record counts them.
            test::PredictionWriter file(bed.folder.path());
            for (const BacktestTarget& t : backtest(records, 200, 230).targets) {
                QVERIFY(file.write(t.target, storedPredictionRecord(t.target, t.candidates, {})));
            }
            // Replaces the prediction just written for 215, which leaves a gap inside the stored
            // range. The block ends here so that the writer is gone before the window and the
            // command line read the file.
            QVERIFY(file.write(215, resetPredictionRecord(215)));
        }
        auto* window = bed.open<ui::RecordWindow>();
        QSignalSpy done(window, &ui::RecordWindow::runFinished);
        // wait() notices only a signal sent while it is waiting, so it has to follow directly on
        // what starts the run, both here and after each click.
        QVERIFY(done.wait(30000));
        const QString folder = QString::fromStdString(bed.folder.path().string());
        compareTables(test::child<QTableWidget>(window, "tblhits"),
                      test::child<QTableWidget>(window, "tblmoney"), cliJson(folder, {}));
        compareTables(test::child<QTableWidget>(window, "tbllive"),
                      test::child<QTableWidget>(window, "tbllivemoney"),
                      cliJson(folder, {"--live"}));

        // The ranges touch both ends: 14 is the earliest start, 240 the last drawing, and 240 to
        // 240 a single target.
        for (const auto& [from, to] : {std::pair{14, 40}, std::pair{100, 239}, {240, 240}}) {
            test::child<QLineEdit>(window, "txtkai0")->setText(QString::number(from));
            test::child<QLineEdit>(window, "txtkai1")->setText(QString::number(to));
            test::click(window, "cmdrun");
            QVERIFY(done.wait(30000));
            compareTables(
                test::child<QTableWidget>(window, "tblhits"),
                test::child<QTableWidget>(window, "tblmoney"),
                cliJson(folder, {"--from", QString::number(from), "--to", QString::number(to)}));
        }
        QVERIFY(bed.messages.notices.empty());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(RecordWindowAgreementTest)
#include "record_window_agreement_test.moc"
