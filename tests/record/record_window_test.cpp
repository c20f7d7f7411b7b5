#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "record/payouts.h"
#include "record/record_window.h"
#include "store/data_files.h"
#include "store/draw_facts.h"
#include "store/store_marks.h"
#include "support/data_file_writer.h"
#include "support/history_builder.h"
#include "support/shipped_data.h"
#include "ui/look.h"

using namespace tevora;

namespace {

// Gives an empty string for a cell without an item, so a wrong row or column shows up as a failed
// comparison and not as a null dereference.
QString cell(const QWidget* window, const char* table, int row, int column) {
    const QTableWidgetItem* item = test::child<QTableWidget>(window, table)->item(row, column);
    return item == nullptr ? QString() : item->text();
}

// The real history, when TEVORA_REAL_HISTORY names a folder that holds it.
QString realHistoryFolder() {
    // Empty when the variable is not set, which the screenshot test takes as its reason to skip.
    return qEnvironmentVariable("TEVORA_REAL_HISTORY");
}

}  // namespace

class RecordWindowTest : public QObject {
    Q_OBJECT

  private:
    // Owns the window under test; the pointers the tests take from it are good only until the
    // window or the bed is reset.
    std::unique_ptr<test::WindowTestBed> bed_;

    // Opens the window and returns it once its first run is over. Whatever the run is to read must
    // be in the folder before this call.
    ui::RecordWindow* openAndWait() {
        auto* window = bed_->open<ui::RecordWindow>();
        QSignalSpy done(window, &ui::RecordWindow::runFinished);
        if (window->running()) {
            // running() is asked first because a run that ended before the spy existed would send
            // no further signal, and the wait would use up its 30 seconds. The lambda is there
            // because QVERIFY returns without a value, which this function, returning a pointer,
            // could not do. A timeout is recorded as a failure, but the caller still gets the
            // window.
            [&] { QVERIFY(done.wait(30000)); }();
        }
        return window;
    }

  private Q_SLOTS:
    void initTestCase() { ui::installFontSubstitutions(); }
    void init() { bed_ = std::make_unique<test::WindowTestBed>(); }
    void cleanup() { bed_.reset(); }

    void opensOnTheLastThousandDrawingsOrAllThatCanBePredicted_data() {
        QTest::addColumn<int>("drawings");
        QTest::addColumn<int>("from");
        // With 80 drawings there are fewer than 1000 to test, so the range starts at 14, the
        // lowest start the window accepts.
        QTest::newRow("a short history from drawing 14") << 80 << 14;
        // The last 1000 of 1100 start at 1100 - 1000 + 1 = 101.
        QTest::newRow("a long history, its last 1000") << 1100 << 101;
    }

    void opensOnTheLastThousandDrawingsOrAllThatCanBePredicted() {
        QFETCH(int, drawings);
        QFETCH(int, from);
        bed_->writeHistory(test::sampleDrawings(drawings));
        ui::RecordWindow* window = openAndWait();
        QCOMPARE(test::child<QLineEdit>(window, "txtkai0")->text(), QString::number(from));
        QCOMPARE(test::child<QLineEdit>(window, "txtkai1")->text(), QString::number(drawings));
        QCOMPARE(cell(window, "tblhits", 0, 1), QString("ストレート"));
        // Both ends of the range count: 80 - 14 + 1 = 67 for the short history and 1100 - 101 + 1
        // = 1000 for the long one.
        QCOMPARE(cell(window, "tblhits", 0, 2), QString::number(drawings - from + 1));
        // The sum is 22, the same row count that eachRecordShowsWholeAtTheOpeningSize expects to
        // fit without scrolling.
        QCOMPARE(test::child<QTableWidget>(window, "tblhits")->rowCount(), 5 + 6 + 5 + 6);
        QCOMPARE(test::child<QTableWidget>(window, "tblmoney")->rowCount(), 8);
        QVERIFY(test::child<QTableWidget>(window, "tblmoney")->item(0, 3)->text().endsWith("円"));
        QVERIFY(!test::child<QChartView>(window, "chtexcess")->chart()->series().isEmpty());
        QVERIFY(test::child<QLabel>(window, "lblhonest")->text().contains("抽選の前"));
        QVERIFY(test::child<QLabel>(window, "lblmoney")->text().contains("理論配当による試算"));
        QVERIFY(bed_->messages.notices.empty());
    }

    void aDamagedHistoryIsNamedOnceAsTheRegistrationWindowNamesIt() {
        std::vector<DrawRecord> records = test::historyFrom(test::sampleDrawings(80));
        // Index 29 is drawing 30, the number the notice must name, and 10 is no decimal digit.
        records[29].n3Digit[1] = 10;
        test::writeHistory(bed_->folder.path(), records);
        ui::RecordWindow* window = openAndWait();
        // Counts the matching notices instead of looking for one, so that a repeated notice fails
        // the test as well as a missing one.
        auto damaged = [this] {
            return std::count_if(
                bed_->messages.notices.begin(), bed_->messages.notices.end(), [](const Notice& n) {
                    return n.text.find("第30回の記録が壊れています") != std::string::npos;
                });
        };
        QCOMPARE(damaged(), 1);
        // Tells the window its files changed although they did not. If that starts another run,
        // the test waits for its end, since a second notice could come as late as that.
        window->dataFilesChanged();
        QSignalSpy done(window, &ui::RecordWindow::runFinished);
        if (window->running()) {
            QVERIFY(done.wait(30000));
        }
        QCOMPARE(damaged(), 1);  // the same state is not told again
    }

    // Real payouts for drawings 60..80 of 80; the earlier ones are unknown.
    void realPayoutsWhereTheyAreKnown() {
        const std::vector<std::string> drawings = test::sampleDrawings(80);
        bed_->writeHistory(drawings);
        {
            // The block ends the life of the exclusive lock before the window opens and reads the
            // same folder.
            DrawFacts facts;
            for (int n = 60; n <= 80; ++n) {
                DrawFact& fact = facts.at(n);
                // Drawing n sits at index n - 1. A sample drawing is three digits, a space and
                // four digits, so N3 is the first three characters and N4 starts at position 4.
                fact.n3 = drawings[static_cast<std::size_t>(n - 1)].substr(0, 3);
                fact.n4 = drawings[static_cast<std::size_t>(n - 1)].substr(4);
                // Only this first payout is filled in. The other kinds stay unknown even for
                // drawings 60 to 80, which is what the box row below relies on.
                fact.payouts[0] = 90000;
            }
            const HistoryLock lock = HistoryLock::take(bed_->folder.path(), LockMode::Exclusive);
            // The writer returns something that tests true on failure, hence the negation.
            QVERIFY(!writeDrawFacts(bed_->folder.path(), facts, lock));
        }
        ui::RecordWindow* window = openAndWait();
        QVERIFY(
            test::child<QLabel>(window, "lblrealmoney")->text().contains("実際の配当による試算"));
        QCOMPARE(test::child<QTableWidget>(window, "tblrealmoney")->rowCount(), 8);
        // N3 straight: drawings 14..59 unknown, 60..80 counted; N3 box payouts all unknown.
        QCOMPARE(cell(window, "tblrealmoney", 0, 1), QString("ストレート"));
        // Column 7 counts the drawings left out for want of a payout: 14 to 59 gives 59 - 14 + 1 =
        // 46 for the straight row. In the box row it is the whole range, 80 - 14 + 1 = 67.
        QCOMPARE(cell(window, "tblrealmoney", 0, 7), QString("46"));
        QCOMPARE(cell(window, "tblrealmoney", 1, 7), QString("67"));
        // A random ticket returns 90000円 / 1000 at each counted drawing.
        const long long tickets = cell(window, "tblrealmoney", 0, 2).toLongLong();
        // With no tickets the next comparison would be between two zero amounts and prove nothing.
        QVERIFY(tickets > 0);
        // 90000 / 1000 is 90 yen a ticket, so 200 tickets, for example, would have to show 18,000
        // yen.
        QCOMPARE(cell(window, "tblrealmoney", 0, 6), QString::fromStdString(yenText(tickets * 90)));
        QVERIFY(
            test::child<QLabel>(window, "lblstatus")->text().startsWith("第14回から第80回まで"));
    }

    void refusedRangeIsACaution() {
        bed_->writeHistory(test::sampleDrawings(60));
        ui::RecordWindow* window = openAndWait();
        // One below the lowest start allowed, so the lower bound itself is tested.
        test::child<QLineEdit>(window, "txtkai0")->setText("13");
        // The spy is made before the click so that the end of the run cannot slip past it. A
        // refused range still ends with runFinished, and the notice is read after that.
        QSignalSpy done(window, &ui::RecordWindow::runFinished);
        test::click(window, "cmdrun");
        QVERIFY(done.wait(10000));
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].title, std::string("注意"));
        QCOMPARE(bed_->messages.notices[0].text,
                 std::string("開始抽選回は14から60の間で指定して下さい。"));
    }

    void cancelFreesTheWindowAtOnceAndTheWorkerStops() {
        // A runner the test steps: it reports progress, then waits for the window's cancel.
        std::promise<void> progressSent;
        // These flags are written by the runner on the worker's thread and read by the test on its
        // own, so they are atomic.
        std::atomic<bool> sawCancel{false};
        std::atomic<bool> cancelOffered{false};
        // The runner captures the test's locals by reference, so they have to outlive the worker.
        // The reset of the window further down, which waits for the worker, sees to that before
        // the flags are read.
        ui::RecordRunner runner = [&](const std::filesystem::path&, std::optional<int>,
                                      std::optional<int>, const RecordRunOptions& options) {
            // Noted before progress is sent, because the loop below must not touch a flag that was
            // not given.
            cancelOffered = options.cancel != nullptr;
            options.progress(7, 20);
            progressSent.set_value();
            // At most 30000 steps of a millisecond or a little more, so about half a minute. A
            // window that fails to pass on the cancel makes the test fail and not hang.
            for (int i = 0; i < 30000 && cancelOffered && !options.cancel->load(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sawCancel = cancelOffered && options.cancel->load();
            RecordView view;
            view.backtest.cancelled = sawCancel;
            return view;
        };
        // Built by hand and not through openAndWait(), since this run must have its own runner and
        // must still be going when the test looks at it. The bed takes ownership, so the reset
        // below destroys the window.
        bed_->window =
            std::make_unique<ui::RecordWindow>(*bed_->state, bed_->services, nullptr, runner);
        auto* window = static_cast<ui::RecordWindow*>(bed_->window.get());
        window->show();
        QVERIFY(window->running());
        // This blocks the test's own thread until the worker has reported. No events are handled
        // meanwhile, so the progress bar is polled afterwards with QTRY_COMPARE, which lets the
        // event loop deliver the report.
        progressSent.get_future().wait();
        auto* progress = test::child<QProgressBar>(window, "prgrun");
        QTRY_COMPARE(progress->value(), 7);
        QCOMPARE(progress->maximum(), 20);
        test::click(window, "cmdcancel");
        // Checked straight after the click with no wait between: the window must count as idle and
        // allow a new run even if the worker has not yet noticed the flag.
        QVERIFY(!window->running());
        QVERIFY(test::child<QPushButton>(window, "cmdrun")->isEnabled());
        QVERIFY(test::child<QLabel>(window, "lblstatus")->text().contains("中止"));
        // Closing waits for the worker, which must have been told to stop.
        bed_->window.reset();
        QVERIFY2(cancelOffered, "the run was given no cancel flag");
        QVERIFY2(sawCancel, "the worker was not told to stop");
        QVERIFY(bed_->messages.notices.empty());
    }

    void liveRecordAndNextOddsFromTheStoredPredictions() {
        const auto records = bed_->writeHistory(test::sampleDrawings(60));
        // Targets 50 to 60 make eleven predictions, all taken from a backtest so that they have
        // the form the program stores.
        const BacktestReport report = backtest(records, 50, 60);
        const PredictionSet next = report.targets[0].candidates;
        {
            // The writer lives in this block so that it is gone before the window reads what it
            // wrote.
            test::PredictionWriter file(bed_->folder.path());
            // Stored before their drawings, but for 60, stored after it.
            std::map<int, StoreMark> marks;
            for (const BacktestTarget& t : report.targets) {
                const PredictionRecord record = storedPredictionRecord(t.target, t.candidates, {});
                QVERIFY(file.write(t.target, record));
                // The mark pairs whether the prediction was stored before its drawing with a
                // digest of the very record written. Only 60 gets false, so of eleven targets ten
                // count as live and one is reported as stored afterwards.
                marks[t.target] = {t.target != 60, predictionDigest(record)};
            }
            // Drawing 61 has not been held, so it feeds the next odds and not the live record. It
            // gets no mark, and its candidates are simply those of the first target, 50.
            QVERIFY(file.write(61, storedPredictionRecord(61, next, {})));
            // The temporary stream is closed at the end of the statement, so the marks are on disk
            // before the window opens.
            std::ofstream(bed_->folder.file(std::string(kStoreMarkFileName)), std::ios::binary)
                << storeMarkText(marks);
        }
        ui::RecordWindow* window = openAndWait();
        const QString live = test::child<QLabel>(window, "lbllive")->text();
        QVERIFY2(live.contains("10回") && live.contains("後から保存 1回"), qPrintable(live));
        QCOMPARE(cell(window, "tbllive", 0, 2), QString("10"));
        QVERIFY(test::child<QLabel>(window, "lblnext")->text().contains("第61回"));
        QCOMPARE(cell(window, "tblodds", 0, 4), QString("90円"));
        // The straight chance of the set stored for 61: its distinct combinations of 1000.
        const auto tickets = methodCombinations(next, PredictionRun::N3Approx).size();
        QVERIFY(tickets > 0);
        QCOMPARE(cell(window, "tblodds", 0, 2),
                 QString::fromStdString(chanceText(static_cast<int>(tickets), 1000)));
    }

    // A change of the prediction file alone (連続予想 storing its prediction) refreshes the live
    // record and predicts nothing again; a change of the history runs the backtest anew. The
    // memory the main window keeps serves the window opened again.
    void aNewPredictionRefreshesTheLiveRecordWithoutABacktest() {
        const auto records = bed_->writeHistory(test::sampleDrawings(60));
        std::atomic<int> backtests{0};
        ui::RecordRunner runner = [&backtests](const std::filesystem::path& folder,
                                               std::optional<int> from, std::optional<int> to,
                                               const RecordRunOptions& options) {
            RecordRunOptions counted = options;
            counted.progress = [&backtests](int done, int total) {
                backtests += done == total ? 1 : 0;
            };
            return recordView(folder, from, to, counted);
        };
        const auto memory = std::make_shared<BacktestMemory>();
        bed_->window = std::make_unique<ui::RecordWindow>(*bed_->state, bed_->services, nullptr,
                                                          runner, memory);
        auto* window = static_cast<ui::RecordWindow*>(bed_->window.get());
        window->show();
        QSignalSpy done(window, &ui::RecordWindow::runFinished);
        QVERIFY(done.wait(30000));
        QCOMPARE(backtests.load(), 1);
        const QString hits = cell(window, "tblhits", 0, 3);

        const BacktestReport report = backtest(records, 50, 50);
        const PredictionRecord stored =
            storedPredictionRecord(50, report.targets[0].candidates, {});
        QVERIFY(test::PredictionWriter(bed_->folder.path()).write(50, stored));
        std::ofstream(bed_->folder.file(std::string(kStoreMarkFileName)), std::ios::binary)
            << storeMarkText({{50, StoreMark{true, predictionDigest(stored)}}});
        window->dataFilesChanged();
        QVERIFY(done.wait(30000));
        QCOMPARE(backtests.load(), 1);
        QVERIFY(test::child<QLabel>(window, "lbllive")->text().contains("1回"));
        QCOMPARE(cell(window, "tbllive", 0, 2), QString("1"));
        QCOMPARE(cell(window, "tblhits", 0, 3), hits);
        QCOMPARE(test::child<QLineEdit>(window, "txtkai1")->text(), QString("60"));
        QVERIFY(
            test::child<QLabel>(window, "lblstatus")->text().startsWith("第14回から第60回まで"));

        bed_->writeHistory(test::sampleDrawings(61));
        window->dataFilesChanged();
        QVERIFY(done.wait(30000));
        QCOMPARE(backtests.load(), 2);
        QCOMPARE(test::child<QLineEdit>(window, "txtkai1")->text(), QString("61"));

        bed_->window = std::make_unique<ui::RecordWindow>(*bed_->state, bed_->services, nullptr,
                                                          runner, memory);
        auto* again = static_cast<ui::RecordWindow*>(bed_->window.get());
        QSignalSpy doneAgain(again, &ui::RecordWindow::runFinished);
        QVERIFY(doneAgain.wait(30000));
        QCOMPARE(backtests.load(), 2);
        QVERIFY(!cell(again, "tblhits", 0, 3).isEmpty());
    }

    void chartFollowsTheChosenMethodAndKind() {
        bed_->writeHistory(test::sampleDrawings(120));
        ui::RecordWindow* window = openAndWait();
        auto* chart = test::child<QChartView>(window, "chtexcess")->chart();
        test::child<QComboBox>(window, "cmbmethod")->setCurrentIndex(3);
        test::child<QComboBox>(window, "cmbkind")->setCurrentIndex(2);
        QVERIFY(chart->title().contains("N4 蓄積分析型"));
        QVERIFY(chart->title().contains("桁"));
        QCOMPARE(chart->series().size(), 2);
        // The band holds for one look at a range chosen in advance: the chart, its legend and its
        // tooltip say so, and none promises 5 % to a player who looks every evening.
        const QString note = test::child<QLabel>(window, "lblchart")->text();
        QVERIFY(note.contains(QString::fromUtf8("前もって決めた範囲を一度だけ見る")));
        QVERIFY(note.contains(QString::fromUtf8("200 晩なら ストレート 2〜9%")));
        QVERIFY(!note.contains(QString::fromUtf8("毎回見ても")));
        QCOMPARE(test::child<QChartView>(window, "chtexcess")->toolTip(), note);
        QVERIFY(chart->series().front()->name().startsWith(QString::fromUtf8("一度だけ見る")));
    }

    void printsTwoPagesDrawnForThePrinter() {
        bed_->writeHistory(test::sampleDrawings(120));
        ui::RecordWindow* window = openAndWait();
        // The bed's printer keeps the document instead of printing it, so its page count,
        // suggested name and PDF bytes can be examined.
        test::click(window, "cmdprt");
        QCOMPARE(bed_->printer.documents.size(), std::size_t{1});
        const auto& document = bed_->printer.documents[0];
        QCOMPARE(document.pages, 2);
        QVERIFY(document.suggestedPdf.endsWith("成績.pdf"));
        const QString printed = test::pdfText(document.pdf);
        QVERIFY(printed.contains(QString::fromUtf8("理論配当による試算")));
        // The real payouts on both pages, as the window's tabs show them.
        QCOMPARE(printed.count(QString::fromUtf8("実際の配当による試算")), 2);
        QVERIFY(printed.contains(QString::fromUtf8("配当不明の回")));
        QVERIFY(!test::pdfHasImages(document.pdf));
    }

    void pdfKeepsTheTextAsTextAndHoldsNoImage() {
        test::ScriptedFileDialogs files;
        ui::SystemPrinter pdf(files, ui::PrinterOutput::PdfOnly);
        // Replaces the bed from init() with one that prints through the real PDF path. The bed
        // holds a pointer to the local printer, so it must go before the printer does.
        bed_ = std::make_unique<test::WindowTestBed>(&pdf);
        bed_->writeHistory(test::sampleDrawings(120));
        ui::RecordWindow* window = openAndWait();
        const QString path = bed_->inFolder("record.pdf");
        // The scripted dialog has to know its answer before the click, since the click is what
        // asks for a file name.
        files.setNextFileName(path);
        test::click(window, "cmdprt");
        QVERIFY(bed_->messages.notices.empty());
        // Runs a command line tool and returns its standard output. A tool that cannot be started
        // yields an empty string, which fails the checks below, so the PDF tools must be on the
        // path.
        auto run = [](const QString& program, const QStringList& arguments) {
            QProcess process;
            process.start(program, arguments);
            process.waitForFinished(30000);
            return QString::fromUtf8(process.readAllStandardOutput());
        };
        const QString text = run("pdftotext", {"-layout", path, "-"});
        for (const char* expected : {"バックテスト", "第14回から第120回まで", "理論配当による試算",
                                     "N4 蓄積分析型", "抽選の前に作って保存した予想だけ"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        }
        QVERIFY(run("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+2\\b")));
        // The list has its two header lines and no image.
        QCOMPARE(run("pdfimages", {"-list", path}).trimmed().split('\n').size(), 2);
        // Done here and not left to cleanup(), which runs after the local printer and dialogs are
        // gone.
        bed_.reset();
    }

    // Opened from the menu on the shipped history, at the size the main window gives it: each
    // record's verdict, notes and every row of its table show whole, with no scroll bar.
    void eachRecordShowsWholeAtTheOpeningSize() {
        const test::ShippedData shipped = test::shippedData();
        test::writeHistory(bed_->folder.path(), shipped.history);
        {
            const HistoryLock lock = HistoryLock::take(bed_->folder.path(), LockMode::Exclusive);
            QVERIFY(!writeDrawFacts(bed_->folder.path(), shipped.facts, lock));
        }
        // The window is opened through the main window's menu action, because the size under test
        // is the one given there; opened by the bed it could have another.
        ui::MainWindow main(*bed_->state, bed_->services);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.findChild<QAction*>("mnurecord")->trigger();
        auto* window = qobject_cast<ui::RecordWindow*>(main.childWindow("frmrecord"));
        QVERIFY(window != nullptr);
        QSignalSpy done(window, &ui::RecordWindow::runFinished);
        if (window->running()) {
            QVERIFY(done.wait(30000));
        }
        QVERIFY(!test::child<QLabel>(window, "lblearly")->text().isEmpty());
        const QRect inside = window->rect();
        // Maps the widget's top left corner into the window's coordinates and asks that its whole
        // rectangle lies inside. A widget on a hidden tab fails through isVisible().
        auto shownWhole = [&](const QWidget* w) {
            return w->isVisible() && inside.contains(QRect(w->mapTo(window, QPoint()), w->size()));
        };
        auto* tabs = test::child<QTabWidget>(window, "tabrecord");
        // One entry per tab that shows a record: its index, its table and the labels that must be
        // readable while that tab is in front.
        const struct {
            int tab;
            const char* table;
            std::vector<const char*> labels;
        } pages[] = {
            {0, "tblhits", {"lblverdict", "lblstatus", "lblearly", "lblbtverdict", "lblpvalues"}},
            {3, "tbllive", {"lblverdict", "lblhonest", "lbllive", "lbllivepvalues"}},
        };
        for (const auto& page : pages) {
            tabs->setCurrentIndex(page.tab);
            // Lets the newly shown tab be laid out, as the sizes read next would otherwise be
            // stale.
            QApplication::processEvents();
            for (const char* name : page.labels) {
                const auto* label = test::child<QLabel>(window, name);
                QVERIFY2(shownWhole(label), name);
                // A label can lie inside the window and still cut its text, so the height its
                // wrapped text needs at the present width is compared with the height it has.
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), name);
            }
            const auto* table = test::child<QTableWidget>(window, page.table);
            QVERIFY2(shownWhole(table), page.table);
            QCOMPARE(table->rowCount(), 22);
            const int last = table->rowCount() - 1;
            // The bottom edge of the last row must not pass the viewport's bottom; since rows lie
            // one below another, those above it then fit as well.
            QVERIFY2(table->rowViewportPosition(last) + table->rowHeight(last) <=
                         table->viewport()->height(),
                     page.table);
            QVERIFY2(!table->verticalScrollBar()->isVisible(), page.table);
            QVERIFY2(!table->horizontalScrollBar()->isVisible(), page.table);
        }
    }

    // With TEVORA_SCREENSHOTS and TEVORA_REAL_HISTORY set, the window on the real history.
    void screenshotOfTheRealHistoryWhenAsked() {
        if (test::screenshotFolder().isEmpty() || realHistoryFolder().isEmpty()) {
            QSKIP("TEVORA_SCREENSHOTS or TEVORA_REAL_HISTORY not set");
        }
        // Copied into the bed's folder so that the window works on copies and the real files stay
        // as they are. This has to come before the window opens and reads them.
        for (const char* file : {"TEVORA.dat", "TEVEXP.dat", "TEVFACT.csv"}) {
            QFile::copy(realHistoryFolder() + "/" + file, bed_->inFolder(file));
        }
        ui::RecordWindow* window = openAndWait();
        window->resize(1000, 700);
        auto* tabs = window->findChild<QTabWidget*>("tabrecord");
        // In tab order, since the loop below uses the same index for the tab and the picture's
        // name.
        const char* const names[] = {"frmrecord_backtest.png",   "frmrecord_backtest_money.png",
                                     "frmrecord_chart.png",      "frmrecord_live.png",
                                     "frmrecord_live_money.png", "frmrecord_next.png"};
        for (int t = 0; t < 6; ++t) {
            tabs->setCurrentIndex(t);
            QVERIFY(test::saveScreenshot(window, names[t]));
        }
        test::click(window, "cmdprt");
        QFile pdf(test::screenshotFolder() + "/frmrecord.pdf");
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // at() throws if nothing was printed, where an index would read past the end.
        pdf.write(bed_->printer.documents.at(0).pdf);
    }
};

// The test class is defined in this source file, so the moc output has to be included at the end
// for its slots to be found.
QTEST_MAIN(RecordWindowTest)
#include "record_window_test.moc"
