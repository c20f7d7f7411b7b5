/*
 * Drives the prediction window through its real widgets and checks what the user sees, what
 * reaches the prediction file and what is printed or cautioned. A test writes its history and
 * prediction records to the bed's folder first, then opens the window, clicks buttons by object
 * name and compares label texts. The bed carries the shared state, the recorded notices and the
 * recorded print jobs, so a run can be checked on screen, in memory and on disk. The file must
 * already hold a record when a run is expected to store something, hence the blank record 1 that
 * several tests write.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "prediction/prediction_window.h"
#include "store/data_files.h"
#include "support/data_file_writer.h"
#include "ui/look.h"

using namespace tevora;

namespace {

// For target 14 every column scales a continuation 0 between equal means (table row 0); the
// drawing before has the N3 codes 3 4 5 and the N4 codes 6 2 9 0.
const std::vector<std::string> kRowZeroHistory = {
    "000 0000", "000 0000", "123 4567", "891 2345", "678 9012", "345 6789", "912 3456",
    "789 0123", "456 7890", "234 5678", "901 2345", "725 2870", "725 2870"};

}  // namespace

// Qt Test runs init() before and cleanup() after every test function, so no history, notice or
// printed document carries over from one test to the next. A slot named like a test with _data
// added supplies that test's rows.
class PredictionWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;
    // Borrowed from the bed and never deleted here. It is set by open(), so child(), text(),
    // lbly() and click() may be used only after open() in the same test.
    ui::PredictionWindow* window_ = nullptr;
    // Drawing n stands at index n - 1, as three N3 digits, a blank and four N4 digits: substr(0,
    // 3) gives the N3 number and substr(4) the N4 number.
    std::vector<std::string> drawings_;

    void writeHistory(const std::vector<std::string>& drawings) {
        drawings_ = drawings;
        bed_->writeHistory(drawings);
    }
    // The writer lives only for this call, so it is gone before the window opens the same file.
    void writePrediction(int n, const PredictionRecord& record) {
        test::PredictionWriter file(bed_->folder.path());
        file.write(n, record);
    }
    // Reads the record through a reader of its own, so the result shows what a run put on disk
    // rather than what the window or the shared state holds.
    PredictionRecord storedPrediction(int n) {
        PredictionFile file(bed_->folder.path(), OpenMode::Read);
        PredictionRecord record;
        file.read(n, record);
        return record;
    }
    // Waits until the window is exposed, because grabs, geometry checks and key presses need it on
    // screen.
    void open() {
        window_ = bed_->open<ui::PredictionWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }
    template <class T>
    T* child(const QString& name) {
        return test::child<T>(window_, name);
    }
    QLineEdit* txtkai() { return child<QLineEdit>("txtkai"); }
    QString text(const QString& label) { return child<QLabel>(label)->text(); }
    QString lbly(int i) { return text(QString("lbly(%1)").arg(i)); }
    void click(const QString& button) { test::click(window_, button); }

  private Q_SLOTS:
    // Runs once, ahead of the first window, so that every window resolves its fonts the same way;
    // the check that combinations fit their labels measures with those fonts.
    void initTestCase() { ui::installFontSubstitutions(); }

    void init() { bed_ = std::make_unique<test::WindowTestBed>(); }

    void cleanup() { bed_.reset(); }

    void focusStartsOnTheTargetAndTabVisitsOnlyVisibleControls() {
        writeHistory(test::sampleDrawings(30));
        open();
        // QApplication::focusWidget() is null while no window of the application is active, so
        // activation has to come before any focus check.
        QApplication::setActiveWindow(window_);
        QVERIFY(QTest::qWaitForWindowActive(window_));
        // Focus arrives through the event loop, so the comparison is retried instead of made once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(txtkai()));
        const QStringList expected = {"cmdexp",  "cmdprt", "cmdy31", "cmdy32", "cmdy41", "cmdy42",
                                      "cmdfdwn", "cmddwn", "cmdup",  "cmdfup", "txtkai"};
        QStringList visited;
        // Eleven Tab presses for eleven names: the last one has to come back to txtkai, which
        // proves that the cycle is closed and that no extra control sits in it.
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused != nullptr);
            // Every stop lies inside the window's visible area.
            const QRect area = QRect(focused->mapTo(window_, QPoint(0, 0)), focused->size());
            QVERIFY2(window_->rect().contains(area), qPrintable(focused->objectName()));
            visited << focused->objectName();
        }
        QCOMPARE(visited, expected);
    }

    // With 200 drawings the target is 201. It has no winning numbers yet, so stars stand in their
    // place.
    void opensOnTheDrawingAfterTheLast() {
        writeHistory(test::sampleDrawings(200));
        open();
        QCOMPARE(window_->windowTitle(), QString("予想 by Tevora"));
        QCOMPARE(window_->size(), QSize(408, 379));
        QCOMPARE(bed_->state->recordCount, 200);
        QCOMPARE(txtkai()->text(), QString("201"));
        QCOMPARE(text("lbln3"), QString("***"));
        QCOMPARE(text("lbln4"), QString("****"));
        QVERIFY(bed_->messages.notices.empty());
    }

    // Going down, a target below 51 wraps to the drawing after the last; going up, a target beyond
    // the drawing after the last wraps to 51. The single buttons step by 1 and the fast ones by
    // 10. The last column tells whether stars are shown, which is the case just for the drawing
    // after the last.
    void browseButtons_data() {
        QTest::addColumn<int>("recordCount");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("stars");
        QTest::newRow("200: < at 51") << 200 << "51"
                                      << "cmddwn"
                                      << "201" << true;
        // 60 - 10 = 50 is below 51 and wraps to 201, while 61 - 10 = 51 in the next row is still
        // allowed.
        QTest::newRow("200: << at 60") << 200 << "60"
                                       << "cmdfdwn"
                                       << "201" << true;
        QTest::newRow("200: << at 61") << 200 << "61"
                                       << "cmdfdwn"
                                       << "51" << false;
        QTest::newRow("200: > at 201") << 200 << "201"
                                       << "cmdup"
                                       << "51" << false;
        // 191 + 10 = 201 is the highest target and stays, while 192 + 10 = 202 in the next row
        // goes round to 51.
        QTest::newRow("200: >> at 191") << 200 << "191"
                                        << "cmdfup"
                                        << "201" << true;
        QTest::newRow("200: >> at 192") << 200 << "192"
                                        << "cmdfup"
                                        << "51" << false;
        QTest::newRow("200: < at 201") << 200 << "201"
                                       << "cmddwn"
                                       << "200" << false;
        // The lower end counts only on the way down: 5 + 1 = 6 is below 51 and is kept.
        QTest::newRow("200: typed 5 then >") << 200 << "5"
                                             << "cmdup"
                                             << "6" << false;
        QTest::newRow("30: > at 31") << 30 << "31"
                                     << "cmdup"
                                     << "51" << false;
        // With 30 drawings the two ends cross, 51 lying above 31. Going up, 52 is beyond 31 and
        // leads to 51 again; going down, 50 is below 51 and leads to 31.
        QTest::newRow("30: > at 51") << 30 << "51"
                                     << "cmdup"
                                     << "51" << false;
        QTest::newRow("30: < at 51") << 30 << "51"
                                     << "cmddwn"
                                     << "31" << true;
    }

    void browseButtons() {
        QFETCH(int, recordCount);
        QFETCH(QString, from);
        QFETCH(QString, button);
        QFETCH(QString, to);
        QFETCH(bool, stars);
        writeHistory(test::sampleDrawings(recordCount));
        open();
        QCOMPARE(txtkai()->text(), QString::number(recordCount + 1));
        // The text is set without any browsing, so the button has to start from what stands in the
        // field, not from the target last shown.
        txtkai()->setText(from);
        click(button);
        QCOMPARE(txtkai()->text(), to);
        const int n = to.toInt();
        // Three cases meet here: a registered drawing shows its digits, the one after the last
        // shows stars, and one further on, such as 51 with 30 drawings, shows zeros. The test also
        // keeps the index n - 1 inside drawings_.
        const bool registered = n >= 1 && n <= recordCount;
        const std::string drawing = registered ? drawings_[n - 1] : "000 0000";
        QCOMPARE(text("lbln3"),
                 stars ? QString("***") : QString::fromStdString(drawing.substr(0, 3)));
        QCOMPARE(text("lbln4"),
                 stars ? QString("****") : QString::fromStdString(drawing.substr(4)));
        QVERIFY(bed_->messages.notices.empty());
    }

    // A block holds the first candidate of every place and then the second of every place. Taking
    // one of the two per place gives 2^4 = 16 N4 combinations in lbly(0) to lbly(3) and 2^3 = 8 N3
    // combinations in lbly(4) and lbly(5). In lbly(0), 1234 takes the first candidates throughout,
    // then 1238, 1274 and 1634 swap in the second one for the ones, tens and hundreds.
    void labelsShowTheStoredCombinations() {
        writeHistory(test::sampleDrawings(200));
        PredictionRecord record;
        const std::string n3 = "123456";    // hundreds 1/4, tens 2/5, ones 3/6
        const std::string n4 = "12345678";  // thousands 1/5, hundreds 2/6, tens 3/7, ones 4/8
        std::copy(n3.begin(), n3.end(), record.candidates.begin() + kN3ApproxBlock);
        std::copy(n4.begin(), n4.end(), record.candidates.begin() + kN4ApproxBlock);
        writePrediction(201, record);
        // A reset record shows dashes and an unwritten one shows blanks; targets 200 and 199 below
        // tell the two apart.
        writePrediction(200, resetPredictionRecord(200));
        open();
        QCOMPARE(lbly(0), QString("1234 1238 1274 1634"));
        QCOMPARE(lbly(1), QString("5234 5678 5674 5638"));
        QCOMPARE(lbly(2), QString("5278 1678 1278 5634"));
        QCOMPARE(lbly(3), QString("1674 5238 1638 5274"));
        QCOMPARE(lbly(4), QString(" 123  126  153  423"));
        QCOMPARE(lbly(5), QString(" 456  453  426  156"));
        QCOMPARE(lbly(6), QString(""));  // never written: zero bytes look empty
        // Each label tells the odds of its own four combinations.
        auto tip = [this](int i) {
            return test::child<QLabel>(window_, QString("lbly(%1)").arg(i))->toolTip();
        };
        QVERIFY(tip(4).contains("ストレート: 4/1000（0.400%）"));
        // The four numbers 123, 126, 153 and 423 have three different digits each and no digit set
        // in common, so a box bet covers 4 x 6 = 24 orders out of 1000.
        QVERIFY(tip(4).contains("ボックスで買えないゾロ目は数えない）: 24/1000（2.400%）"));
        QVERIFY(tip(0).contains("ストレート: 4/10000（0.040%）"));
        QVERIFY(tip(0).contains("200円の券1枚あたり90円"));
        // And each number's payout when it wins: without payouts in the folder, nothing is claimed.
        QVERIFY(tip(4).contains(
            "ストレートで当せんの確率：1/1000（0.100%）、どの数字でも同じ\n"
            "123 当せんしたときの配当の見込み：過去の配当からは平均との違いが言えません"));
        QCOMPARE(tip(6), QString());
        QCOMPARE(lbly(10).trimmed(), QString(""));

        click("cmddwn");
        QCOMPARE(lbly(0), QString("---- ---- ---- ----"));
        QCOMPARE(lbly(11), QString(" ---  ---  ---  ---"));
        click("cmddwn");  // 199 was never written
        for (int i = 0; i < kResultLabelCount; ++i) {
            QCOMPARE(lbly(i).trimmed(), QString(""));
        }
        // The shared set follows the record on show: the unwritten 199 must leave it empty and not
        // keep the dashes of 200.
        QCOMPARE(bed_->state->predictionSet, PredictionSet{});
    }

    // Drawing 60 is 126 4321. Targets 60 and 61 get the same candidates, so any difference in
    // colour comes from the target being drawn or not.
    void aDrawnTargetMarksTheCombinationsThatHit() {
        std::vector<std::string> drawings = test::sampleDrawings(60);
        drawings.back() = "126 4321";
        writeHistory(drawings);
        PredictionRecord record;
        const std::string n3 = "123456";
        const std::string n4 = "12345678";
        std::copy(n3.begin(), n3.end(), record.candidates.begin() + kN3ApproxBlock);
        std::copy(n4.begin(), n4.end(), record.candidates.begin() + kN4ApproxBlock);
        writePrediction(60, record);
        writePrediction(61, record);
        open();
        auto label = [this](int i) { return child<QLabel>(QString("lbly(%1)").arg(i)); };
        auto colour = [&](int i) { return label(i)->palette().color(QPalette::WindowText); };
        // 61 is not drawn: nothing is marked.
        QCOMPARE(colour(4), QColor(0, 0, 0));
        QVERIFY(!label(4)->toolTip().contains("当選: "));
        // Kept to show that marking a label neither moves nor resizes it.
        const QRect before = label(4)->geometry();
        click("cmddwn");
        QCOMPARE(txtkai()->text(), QString("60"));
        QCOMPARE(lbly(4), QString(" 123  126  153  423"));  // the text itself is unchanged
        // Red marks a straight hit: 126 is the second combination of lbly(4).
        QCOMPARE(colour(4), QColor(255, 0, 0));
        QVERIFY(label(4)->toolTip().startsWith("当選: 126（ストレート）\n"));
        QCOMPARE(colour(0), QColor(0, 0, 192));  // 1234 has the digits of 4321
        QVERIFY(label(0)->toolTip().startsWith("当選: 1234（ボックス。並びは違う）"));
        // None of 456, 453, 426 and 156 has the digits 1, 2 and 6, and none in lbly(1) has those
        // of 4321, so both labels stay black.
        QCOMPARE(colour(5), QColor(0, 0, 0));
        QCOMPARE(colour(1), QColor(0, 0, 0));
        QCOMPARE(label(4)->geometry(), before);
        const QString folder = !test::screenshotFolder().isEmpty()
                                   ? test::screenshotFolder()
                                   : QString::fromStdString(bed_->folder.path().string());
        QVERIFY(window_->grab().save(folder + "/frmexp-hits.png"));
        // Back on 61, which is not drawn, the mark has to go although the combinations are the
        // same.
        click("cmdup");
        QCOMPARE(colour(4), QColor(0, 0, 0));
    }

    void labelColoursAlternate() {
        open();
        QCOMPARE(ui::backgroundOf(child<QLabel>("lbly(0)")), QColor(255, 255, 255));
        QCOMPARE(ui::backgroundOf(child<QLabel>("lbly(1)")), QColor(128, 255, 128));
        QCOMPARE(ui::backgroundOf(child<QLabel>("lbly(11)")), QColor(128, 255, 128));
        QCOMPARE(ui::backgroundOf(child<QLabel>("lbln3")), QColor(255, 255, 255));
        QCOMPARE(child<QLineEdit>("txtpr0(10)")->text(), QString("Text1"));
        QCOMPARE(child<QLineEdit>("txtj4(9)")->text(), QString("Text1"));
        // The window is 408 wide, so a box starting at 416 or beyond lies outside the visible
        // area; that is why the placeholder text above is never seen.
        QVERIFY(child<QLineEdit>("txtpr4(0)")->mapTo(window_, QPoint()).x() >= 416);
    }

    // The run frames' captions, buttons and method names, spelt out here rather than taken from
    // the run table, so that a wrong row shows.
    void runFramesCarryTheirTexts() {
        open();
        // A row holds the frame, its title, the button inside it, the button's caption and the
        // label naming the method.
        const char* const frames[][5] = {
            {"fray31", "予想１ for ナンバーズ３", "cmdy31", "予想３－１", "lblway31"},
            {"fray41", "予想１ for ナンバーズ４", "cmdy41", "予想４－１", "lblway41"},
            {"fray32", "予想２ for ナンバーズ３", "cmdy32", "予想３－２", "lblway32"},
            {"fray42", "予想２ for ナンバーズ４", "cmdy42", "予想４－２", "lblway42"},
        };
        for (const auto& f : frames) {
            auto* frame = child<QGroupBox>(f[0]);
            QCOMPARE(frame->title(), QString(f[1]));
            QVERIFY(child<QPushButton>(f[2])->parent() == frame);
            QCOMPARE(child<QPushButton>(f[2])->text(), QString(f[3]));
            // The sixth character of the frame name picks the method: the 1 in fray31 means
            // approximate search, the 2 in fray32 accumulation analysis.
            const bool approx = f[0][5] == '1';
            QCOMPARE(child<QLabel>(f[4])->text(),
                     QString(approx ? "近似検索型予想" : "蓄積分析型予想"));
            QVERIFY(child<QLabel>(f[4])->parent() == frame);
        }
    }

    void seriesRunStoresTheRecord() {
        writeHistory(kRowZeroHistory);
        // Gives the file a record to begin with; on a missing prediction file a run shows its set
        // but stores nothing.
        writePrediction(1, PredictionRecord{});
        open();
        QCOMPARE(txtkai()->text(), QString("14"));
        click("cmdexp");
        QCOMPARE(lbly(0), QString("6364 6365 6354 6164"));
        QCOMPARE(lbly(4), QString(" 446  442  436  346"));
        QCOMPARE(lbly(5), QString(" 332  336  342  432"));
        QCOMPARE(child<QPushButton>("cmdy31")->text(), QString("予想３－１"));
        QCOMPARE(child<QPushButton>("cmdy41")->text(), QString("予想４－１"));
        const PredictionRecord stored = storedPrediction(14);
        QCOMPARE(std::string(stored.drawNo.begin(), stored.drawNo.end()), std::string("14 "));
        // The N3 block comes first: 446 and 332 are its first and second candidates, giving 446,
        // 442, 436, 346 in lbly(4). The N4 block follows with 6364 and 5155, giving 6364, 6365,
        // 6354, 6164 in lbly(0).
        QCOMPARE(std::string(stored.candidates.begin(), stored.candidates.begin() + 14),
                 std::string("44633263645155"));
        // A continuation 0 counts as 10 and equal means leave it unscaled, hence 10 at the even
        // indexes; the odd ones hold 0.
        for (std::size_t i = 0; i < stored.values.size(); ++i) {
            QCOMPARE(stored.values[i], static_cast<int16_t>(i % 2 == 0 ? 10 : 0));
        }
        QVERIFY(bed_->messages.notices.empty());
        for (int i : {0, 1, 2, 3, 4, 5}) {
            auto* label = child<QLabel>(QString("lbly(%1)").arg(i));
            // The text must fit the label's inner width, or digits of a combination would be cut
            // off.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                         label->contentsRect().width(),
                     qPrintable(label->objectName()));
        }
    }

    void seriesRunFollowsTheWrappedTarget() {
        writeHistory(test::sampleDrawings(200));
        writePrediction(1, PredictionRecord{});
        open();
        // 205 is beyond 201, the drawing after the last, so the run itself has to wrap the target
        // to 51 before it predicts and stores.
        txtkai()->setText("205");
        click("cmdexp");
        QCOMPARE(txtkai()->text(), QString("51"));
        const PredictionRecord stored = storedPrediction(51);
        QCOMPARE(stored.candidates, bed_->state->predictionSet);
        QVERIFY(stored.candidates[0] != '\0' && stored.candidates[13] != '\0');
        // The file held one record before. Storing number 51 makes it 51 records of 59 bytes long,
        // which also shows that nothing was written at 205.
        QCOMPARE(test::readBytes(bed_->folder.file("TEVEXP.dat")).size(), std::size_t{51 * 59});
    }

    // Records are indexed from 0, so index 19 is drawing 20 and index 29 is drawing 30, whose
    // digit 10 is not a decimal digit. With drawing 21 that makes the three unreadable drawings
    // the notice counts.
    void aHistoryWithUnreadableDrawingsIsNamedAfterThePress() {
        std::vector<DrawRecord> records = test::historyFrom(test::sampleDrawings(40));
        records[19] = DrawRecord{};   // missing
        records[29].n3Digit[1] = 10;  // damaged
        test::writeHistory(bed_->folder.path(), records);
        writePrediction(1, PredictionRecord{});
        open();
        const std::size_t before = bed_->messages.notices.size();  // the load's own caution
        click("cmdexp");
        QCOMPARE(bed_->messages.notices.size(), before + 1);
        QCOMPARE(bed_->messages.notices.back().title, std::string("注意"));
        // 21 holds codes made from the 20 that is gone, so it reads as damaged too.
        QCOMPARE(bed_->messages.notices.back().text,
                 std::string("予想に使った第1回から第40回までに、読めない回（未登録・破損）が3回"
                             "あります。予想はその回も記録のまま読んでいます。「ﾃﾞｰﾀ」メニューの"
                             "「履歴の点検…」で確かめて下さい。"));
        // A target before the hole reads none of it.
        txtkai()->setText("20");
        // Target 20 reads drawings 1 to 19, which are all readable, so the number of notices must
        // not grow.
        click("cmdexp");
        QCOMPARE(bed_->messages.notices.size(), before + 1);
    }

    // Five drawings make the target 6, while the approximate search has nothing to compare below
    // target 14. Its labels must keep the dashes of the reset record.
    void tooFewDrawingsCautionsOncePerPress() {
        writeHistory({"123 4567", "234 5678", "345 6789", "456 7890", "567 8901"});
        writePrediction(6, resetPredictionRecord(6));
        open();
        QCOMPARE(lbly(4), QString(" ---  ---  ---  ---"));
        click("cmdexp");
        // The series tries the approximate search for both N3 and N4, yet one press gives one
        // notice. The single run further down is a new press and adds the second.
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].title, std::string("注意"));
        QCOMPARE(lbly(4), QString(" ---  ---  ---  ---"));
        QCOMPARE(lbly(0), QString("---- ---- ---- ----"));
        click("cmdy41");
        QCOMPARE(bed_->messages.notices.size(), std::size_t{2});
        // Only the accumulation analysis, which needs three drawings, stored its blocks.
        const PredictionRecord stored = storedPrediction(6);
        QCOMPARE(std::string(stored.candidates.begin(), stored.candidates.begin() + 14),
                 std::string(14, '-'));
        QVERIFY(std::all_of(stored.candidates.begin() + 14, stored.candidates.end(),
                            [](char c) { return c >= '0' && c <= '9'; }));
    }

    // Target 51 needs drawings 1 to 50 and the history ends at 20. The run must be refused, with
    // the notice naming 21 as the first drawing to enter.
    void aDrawingThePastDoesNotReachIsShownButNotPredicted() {
        writeHistory(test::sampleDrawings(20));
        writePrediction(1, resetPredictionRecord(1));
        open();
        click("cmdup");
        QCOMPARE(txtkai()->text(), QString("51"));
        QCOMPARE(text("lbln3"), QString("000"));
        // The whole file is compared byte by byte, so a refused run may neither change record 1
        // nor append a record for 51.
        const auto before = test::readBytes(bed_->folder.file("TEVEXP.dat"));
        click("cmdexp");
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].text,
                 std::string("第51回を予想するには、その前の回がすべて登録されている必要があり"
                             "ます。先に第21回の当選数字を登録して下さい。"));
        QCOMPARE(test::readBytes(bed_->folder.file("TEVEXP.dat")), before);
        QCOMPARE(lbly(0), QString("---- ---- ---- ----"));
        QCOMPARE(lbly(11), QString(" ---  ---  ---  ---"));
    }

    void printSendsTheSheetOfWhatTheWindowShows() {
        writeHistory(test::sampleDrawings(200));
        // Starts the labels off as dashes, so that the change made by the run below can be seen.
        writePrediction(201, resetPredictionRecord(201));
        open();
        QCOMPARE(lbly(0), QString("---- ---- ---- ----"));
        // A run right before printing: the prediction file held records, so it stored; the sheet
        // must show the run's set either way, as the labels do.
        click("cmdy41");
        QVERIFY(lbly(0) != QString("---- ---- ---- ----"));
        // The leading zero tells two uses of the target apart: the sheet's title repeats the typed
        // 0201, while the suggested file name has the plain number 201.
        txtkai()->setText("0201");
        auto* cmdprt = child<QPushButton>("cmdprt");
        QString during;
        // Called while the print job is in progress, the one moment when the button's temporary
        // caption can be caught; after the click it must be back to normal.
        bed_->printer.whilePrinting = [&] { during = cmdprt->text(); };

        click("cmdprt");
        QCOMPARE(during, QString("印刷中"));
        QCOMPARE(cmdprt->text(), QString("印刷"));
        QVERIFY(bed_->messages.notices.empty());
        QCOMPARE(bed_->printer.documents.size(), std::size_t{1});
        const auto& doc = bed_->printer.documents[0];
        QCOMPARE(doc.suggestedPdf,
                 QString::fromStdString((bed_->folder.path() / "予想_第201回.pdf").string()));
        QCOMPARE(static_cast<int>(doc.lines.size()), 34);
        QCOMPARE(doc.lines[2].text, QString("      第0201回 予想抽選数字一覧  by Tevora V2.00"));
        QCOMPARE(doc.lines[2].points, 16.0);
        QCOMPARE(doc.lines[7].text, QString(15, ' ') + lbly(0) + " " + lbly(1));
        QCOMPARE(doc.lines[8].text, QString(15, ' ') + lbly(2) + " " + lbly(3));
        // The run covered one method for N4, so the combinations of the other method are still
        // dashes on the sheet.
        QCOMPARE(doc.lines[11].text, QString(15, ' ') + "---- ---- ---- ---- ---- ---- ---- ----");
        QCOMPARE(doc.lines[16].text, "        予想 1 " + lbly(4) + " " + lbly(5));
        const std::string& last = drawings_[199];
        // The sheet puts the N4 number before the N3 number, the reverse of the order in
        // drawings_.
        QCOMPARE(doc.lines[24].text,
                 QString::fromStdString("          第 200 回    " + last.substr(4) + "       " +
                                        last.substr(0, 3)));
        QCOMPARE(doc.lines[24].points, 10.0);
    }

    void printShowsTheRunOfAnEmptyPredictionFile() {
        // With no prediction file the run stores nothing, yet the sheet shows its set.
        writeHistory(test::sampleDrawings(200));
        open();
        click("cmdy41");
        // Either no file or an empty one is accepted, and the bytes are read only if the file
        // exists.
        QVERIFY(!std::filesystem::exists(bed_->folder.file("TEVEXP.dat")) ||
                test::readBytes(bed_->folder.file("TEVEXP.dat")).empty());
        QVERIFY(!lbly(0).trimmed().isEmpty());
        click("cmdprt");
        QCOMPARE(bed_->printer.documents.size(), std::size_t{1});
        QCOMPARE(bed_->printer.documents[0].lines[7].text,
                 QString(15, ' ') + lbly(0) + " " + lbly(1));
    }

    void menuOpensTheWholeWindowInItsFrame() {
        writeHistory(test::sampleDrawings(30));
        // A local object, so it is destroyed before cleanup() takes away the bed whose state and
        // services it uses.
        ui::MainWindow main(*bed_->state, bed_->services);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.findChild<QAction*>("mnu2")->trigger();
        QWidget* window = main.childWindow("frmexp");
        QVERIFY(window != nullptr);
        QCOMPARE(window->size(), QSize(408, 379));
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        // A child's geometry is given in its parent's coordinates, so it can be compared directly
        // with the frame's contents area; it must lie inside, or part of the window would be cut
        // off.
        QVERIFY(frame->contentsRect().contains(window->geometry()));
        QCOMPARE(window->findChild<QLineEdit*>("txtkai")->text(), QString("31"));
    }

    // Compares no pixels: it fails if the window cannot be grabbed and saved. Without a screenshot
    // folder the picture goes to the bed's folder.
    void screenshot() {
        writeHistory(kRowZeroHistory);
        open();
        click("cmdexp");
        txtkai()->setText("13");
        click("cmddwn");
        click("cmdup");
        click("cmdexp");
        // Set TEVORA_SCREENSHOTS to a folder to keep the image for a look.
        const QString folder = !test::screenshotFolder().isEmpty()
                                   ? test::screenshotFolder()
                                   : QString::fromStdString(bed_->folder.path().string());
        QVERIFY(window_->grab().save(folder + "/frmexp.png"));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file included after it holds
// the meta-object code of the class above, needed here because a Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(PredictionWindowTest)
#include "prediction_window_test.moc"
