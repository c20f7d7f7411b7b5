// The data menu and the first start, driven through the main window with every dialog answered
// in advance.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <fstream>

#include "app/help_viewer.h"
#include "app/history_exchange.h"
#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "prediction/combination_text.h"
#include "prediction/predict_drawing.h"
#include "store/draw_facts.h"
#include "support/temp_folder.h"

using namespace tevora;

// Each test queues its answers in bed_->dialogs, triggers a menu action and then looks at what was
// asked, what was reported and what lies in the folder. The answers must be queued before
// trigger(), because the action runs its dialogs before trigger() returns. A choice is the index
// of the option picked, counted from 0.
class HistoryExchangeTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;
    // Set anew by init() for each test, and not to be used once cleanup() has reset the bed.
    ui::MainWindow* window_ = nullptr;

    // Finds the action by its object name and runs it at once. The name must exist, since the
    // result of findChild() is used unchecked.
    void trigger(const char* action) { window_->findChild<QAction*>(action)->trigger(); }
    // Reads the text through the property system, so that one helper serves labels and line edits
    // alike; a widget without such a property gives an empty string.
    QString text(const char* window, const QString& control) {
        return test::child<QWidget>(window_->childWindow(window), control)
            ->property("text")
            .toString();
    }
    // Binary mode keeps the bytes as given, without newline translation. The temporary stream
    // closes at the end of its statement, so the file is complete when its path is returned.
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(bed_->folder.file(name), std::ios::binary) << bytes;
        return bed_->folder.file(name).string();
    }
    // Opening a window may create the empty file; no drawing means no byte in it.
    bool historyHoldsAny() {
        std::error_code ec;
        // For a missing file file_size() returns the largest value of its type, which is above 0,
        // so the error code has to be checked as well.
        return std::filesystem::file_size(bed_->folder.file("TEVORA.dat"), ec) > 0 && !ec;
    }

  private Q_SLOTS:
    void init() {
        bed_ = std::make_unique<test::WindowTestBed>();
        // The bundled history is named before the main window opens.
        bed_->services.bundledHistory = TEVORA_BUNDLED_HISTORY;
        window_ = bed_->open<ui::MainWindow>();
    }

    void cleanup() { bed_.reset(); }

    // Stands among the slots but is not run as a test, because Qt Test calls just those private
    // slots that return void and take no arguments. The shared lock is a local, so it is held
    // while the facts are read.
    DrawFacts storedFacts() {
        const HistoryLock lock = HistoryLock::take(bed_->folder.path(), LockMode::Shared);
        return readDrawFacts(bed_->folder.path(), lock).facts;
    }

    void firstStartImportsTheShippedHistoryAndPredictsTheNextDrawing() {
        // Answer 0 picks the first option, the import of the bundled history.
        bed_->dialogs.nextChoice = {0};
        trigger("mnu2");
        QCOMPARE(bed_->dialogs.choiceTexts.size(), 1);
        const QString offer = bed_->dialogs.choiceTexts[0];
        QVERIFY2(offer.contains("第1回〜第7105回") && offer.contains("2026年11月2日") &&
                     offer.contains("抽選日と配当つき"),
                 qPrintable(offer));
        // The truth first, linked to the help's section on it in this folder's help file.
        QVERIFY2(offer.startsWith("<p><b>どんな方法でも当せんの確率を上げることはできません。</b>"),
                 qPrintable(offer));
        // The expected link is built as the page needs it: the path as a fully encoded file URL,
        // the anchor appended, and the whole escaped for use inside an HTML attribute.
        const QString link =
            QUrl::fromLocalFile(QString::fromStdString(bed_->folder.file("Tevora.hlp").string()))
                .toString(QUrl::FullyEncoded) +
            "#chance";
        QVERIFY2(offer.contains("<a href=\"" + link.toHtmlEscaped() + "\">"), qPrintable(offer));
        QCOMPARE(bed_->dialogs.choiceOptions[0],
                 QStringList(
                     {"付属の履歴を取り込む", "自分の CSV ファイルを取り込む…", "空のまま始める"}));
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].text,
                 std::string("追加 7105 件、変更なし 0 件、置き換え 0 件"));
        QVERIFY(window_->childWindow("frmexp") != nullptr);
        // The last imported drawing is 7105, so the prediction window stands at 7106, dated the
        // day after 2 November 2026 and marked as planned.
        QCOMPARE(text("frmexp", "txtkai"), QString("7106"));
        QCOMPARE(text("frmexp", "lbldate"), QString("抽選日\n2026/11/03(火)\n予定"));
        {
            const DrawFacts facts = storedFacts();
            // Dates are stored as one number, year, month and day: 20261102 is 2 November 2026.
            QCOMPARE(drawDate(facts, 7105), 20261102);
            QCOMPARE(drawPayout(facts, 2, Game::N3, TicketKind::Straight),
                     std::optional<long long>(333500));
            QCOMPARE(drawPayout(facts, 7054, Game::N4, TicketKind::Straight).has_value(), true);
            // Drawing 7054 has a payout and 7055 has none. A payout that is not known must stay
            // empty instead of turning into an amount.
            QCOMPARE(drawPayout(facts, 7055, Game::N4, TicketKind::Straight).has_value(), false);
        }

        test::click(window_->childWindow("frmexp"), "cmdexp");
        // Still the one notice from the import: predicting adds none.
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});

        // The command line on a folder given the same file predicts the same.
        test::TempFolder cliFolder;
        auto cliState = std::make_unique<AppState>();
        cliState->dataFolder = cliFolder.path();
        const HistoryCsv csv = readHistoryFiles({TEVORA_BUNDLED_HISTORY});
        QVERIFY(importHistory(*cliState, csv, false).problems.empty());
        // Without a target given, the prediction is made for the drawing after the last one
        // stored, here 7106, just as in the window.
        const PredictDrawingOutcome outcome = predictDrawing(*cliState, std::nullopt);
        QCOMPARE(outcome.target, 7106);
        QVERIFY(outcome.stored);
        for (int i = 0; i < kResultLabelCount; ++i) {
            const QString name = QString("lbly(%1)").arg(i);
            QCOMPARE(text("frmexp", name),
                     QString::fromStdString(outcome.labels[static_cast<std::size_t>(i)]));
            QVERIFY(!text("frmexp", name).contains('-'));
        }
        // The labels show what the user sees; comparing the stored prediction files byte for byte
        // also covers what the labels leave out.
        QCOMPARE(test::readBytes(cliFolder.file("TEVEXP.dat")),
                 test::readBytes(bed_->folder.file("TEVEXP.dat")));

        trigger("mnu1");
        QCOMPARE(bed_->dialogs.choiceTexts.size(), 1);  // a history now: no second offer
        // The registration window may stand at the new drawing or at the last stored one. Either
        // is accepted, as long as the date belongs to the number shown.
        const QString shown = text("frmregist", "txtkai");
        QCOMPARE(text("frmregist", "lbldate"),
                 shown == "7106" ? QString("2026/11/03(火) 予定") : QString("2026/11/02(月)"));
    }

    // Drawing 2 stored with other digits than the bundled history's takes nothing.
    // The real box: its link opens this folder's help over it, at the section on chance.
    void theWelcomeLinkOpensTheHelpAtTheSectionOnChance() {
        {
            std::ofstream help(bed_->folder.file("Tevora.hlp"));
            help << "<h1>目次</h1>";
            // The 200 paragraphs push the anchor far below the first page, so a scroll position
            // above 0 shows that the viewer went to the section. The stream is closed with its
            // scope, before the help is opened.
            for (int i = 0; i < 200; ++i) {
                help << "<p>前の節</p>";
            }
            help << "<h2><a name=\"chance\">5. 予想と当せん確率について</a></h2><p>確率</p>";
        }
        // Becomes null when the viewer is destroyed, which the last check relies on.
        QPointer<ui::HelpViewer> opened;
        int scrolled = -1;
        // choose() blocks in the modal box's own event loop, so the steps to take inside the box
        // are queued beforehand and run from that loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            // The object name that QMessageBox gives to its text label.
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            QVERIFY(label != nullptr);
            const QString text = label->text();
            // Skips the six characters of href=" to reach the first character of the address,
            // which runs to the next quote.
            const qsizetype at = text.indexOf("href=\"") + 6;
            // Emitting the signal stands in for a click on the link. A label hands over the
            // address unescaped, so &amp; is turned back into & first.
            Q_EMIT label->linkActivated(
                text.mid(at, text.indexOf('"', at) - at).replace("&amp;", "&"));
            opened = box->findChild<ui::HelpViewer*>();
            if (opened != nullptr) {
                // Gives the viewer a chance to lay out its page and scroll before the position is
                // read.
                QCoreApplication::processEvents();
                scrolled = opened->verticalScrollBar()->value();
            }
            // Rejecting the box ends choose() without any option picked, which it reports as -1.
            box->reject();
        });
        // The real dialogs are used here in place of the bed's prepared answers, because the link
        // lives in the message box itself.
        ui::SystemDataDialogs dialogs;
        dialogs.openLink = ui::openHelpLink;
        const int choice = dialogs.choose(window_, "Tevora へようこそ",
                                          ui::truthLine(bed_->folder.path()), {"空のまま始める"});
        QCOMPARE(choice, -1);
        QVERIFY2(scrolled > 0, "the help did not open at its section");
        QVERIFY(opened.isNull());  // gone with the box
    }

    void theMenuBringsBundledFactsInForDrawingsWithTheSameDigits() {
        // Drawings 1 and 3 carry the bundled digits and drawing 2 does not, hence 2 matched and 1
        // left out in the notice.
        bed_->writeHistory({"191 1149", "000 0000", "194 0097"});
        trigger("mnuFacts");
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].text,
                 std::string("登録済みの 2 回が付属の履歴と同じ当選数字で、そのうち 2 回の抽選日・"
                             "配当を取り込みました。付属の履歴と当選数字が違う 1 回には取り込んで"
                             "いません。"));
        const DrawFacts facts = storedFacts();
        QCOMPARE(drawDate(facts, 1), 19941007);
        // A date of 0 means that none is stored: drawing 2 took nothing from a bundled drawing
        // with other digits.
        QCOMPARE(drawDate(facts, 2), 0);
        QCOMPARE(drawPayout(facts, 3, Game::N3, TicketKind::Straight),
                 std::optional<long long>(71700));
        trigger("mnuFacts");  // again: nothing changes
        // The same two drawings still match, but their facts are already there, so the count
        // brought in falls from 2 to 0.
        QCOMPARE(bed_->messages.notices[1].text,
                 std::string("登録済みの 2 回が付属の履歴と同じ当選数字で、そのうち 0 回の抽選日・"
                             "配当を取り込みました。付属の履歴と当選数字が違う 1 回には取り込んで"
                             "いません。"));
    }

    void anEmptyStartIsOfferedOncePerRun() {
        // Option 2 starts with an empty history, and it is the only answer queued.
        bed_->dialogs.nextChoice = {2};
        trigger("mnu1");
        QVERIFY(window_->childWindow("frmregist") != nullptr);
        trigger("mnu3");
        // The history is still empty when the second window opens, yet the offer is not repeated:
        // the run remembers that it was made.
        QCOMPARE(bed_->dialogs.choiceTexts.size(), 1);
        QVERIFY(!historyHoldsAny());
        QVERIFY(bed_->messages.notices.empty() ||
                bed_->messages.notices[0].title != "履歴の取り込み");
    }

    void aRefusedImportListsEveryProblemAndWritesNothing() {
        bed_->dialogs.nextChoice = {1};
        // The outer list holds one entry per file dialog, the inner one the files picked together
        // in that dialog.
        bed_->dialogs.nextOpenFiles = {{QString::fromStdString(
            write("bad.csv", "draw,n3,n4\n1,123,4567\n2,12,4567\n3,x,1\n"))}};
        trigger("mnu1");
        QCOMPARE(bed_->dialogs.problemTexts,
                 QStringList({"取り込みを中止しました。データファイルは変更していません。"}));
        const QString file = QString::fromStdString(bed_->folder.file("bad.csv").string());
        QCOMPARE(bed_->dialogs.problems.size(), 2);
        QVERIFY(bed_->dialogs.problems[0].startsWith(file + ":3: ナンバーズ３"));
        QVERIFY(bed_->dialogs.problems[1].startsWith(file + ":4: "));
        // Drawing 1 is well formed, yet it is not stored either: an import with a faulty line
        // writes nothing at all.
        QVERIFY(!historyHoldsAny());
        QVERIFY(window_->childWindow("frmregist") != nullptr);
        QCOMPARE(bed_->dialogs.choiceTexts.size(), 1);  // a faulty file offers no replacing
    }

    // The answer is the option picked when asked about replacing; drawing5 holds the digits
    // expected for drawing 5 afterwards.
    void otherDigitsForStoredDrawingsReplaceOnlyWhenTheUserSaysSo_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("drawing5");
        QTest::newRow("replace") << 0 << "999 9999";
        QTest::newRow("keep") << 1 << QString::fromStdString(test::sampleDrawings(5)[4]);
    }

    void otherDigitsForStoredDrawingsReplaceOnlyWhenTheUserSaysSo() {
        QFETCH(int, answer);
        QFETCH(QString, drawing5);
        std::vector<std::string> drawings = test::sampleDrawings(21);
        // 20 drawings are stored and the file offers 21, with drawing 5 changed: one new, one
        // different and 19 the same.
        bed_->writeHistory({drawings.begin(), drawings.begin() + 20});
        drawings[4] = "999 9999";
        std::string csv = "draw,n3,n4\n";
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            // A drawing is written as "123 4567": the first three characters are one number, and
            // everything from index 4, past the blank, is the other.
            csv += std::to_string(i + 1) + "," + drawings[i].substr(0, 3) + "," +
                   drawings[i].substr(4) + "\n";
        }
        bed_->dialogs.nextOpenFiles = {{QString::fromStdString(write("new.csv", csv))}};
        bed_->dialogs.nextChoice = {answer};
        trigger("mnuImport");
        QCOMPARE(bed_->dialogs.problems.size(), 1);
        QVERIFY2(bed_->dialogs.problems[0].contains(":6: "), qPrintable(bed_->dialogs.problems[0]));
        QCOMPARE(bed_->dialogs.choiceTexts.size(), 1);
        QVERIFY(bed_->dialogs.choiceTexts[0].contains("1 回分"));
        // Reads the history back through a state of its own, so the check sees what lies in the
        // folder and not what the window holds in memory.
        const HistoryCsv stored = [&] {
            auto reader = std::make_unique<AppState>();
            reader->dataFolder = bed_->folder.path();
            return parseHistoryCsv(exportHistory(*reader).csv);
        }();
        // Declining the replacement gives up the whole import: drawing 21, though new, is not
        // added either.
        QCOMPARE(stored.drawings.size(), std::size_t(answer == 0 ? 21 : 20));
        QCOMPARE(QString::fromStdString(stored.drawings[4].n3 + " " + stored.drawings[4].n4),
                 drawing5);
        if (answer == 0) {
            QCOMPARE(bed_->messages.notices.back().text,
                     std::string("追加 1 件、変更なし 19 件、置き換え 1 件"));
        }
    }

    // Two files picked together are joined; the open windows show the new drawings at once.
    void anImportFromTheMenuReachesTheOpenWindows() {
        bed_->writeHistory(test::sampleDrawings(20));
        trigger("mnu1");
        trigger("mnu2");
        trigger("mnuanalysis");
        QCOMPARE(text("frmregist", "txtkai"), QString("20"));
        QCOMPARE(text("frmexp", "txtkai"), QString("21"));
        // Remembered so that the check below can tell a window that was updated in place from one
        // that was moved by the import.
        const QPoint place = window_->childWindow("frmexp")->parentWidget()->pos();

        const std::vector<std::string> drawings = test::sampleDrawings(25);
        std::string n3 = "回号,抽選日,当選数字\n";
        std::string n4 = "回号,抽選日,当選数字\n";
        for (int n = 1; n <= 25; ++n) {
            const std::string& d = drawings[static_cast<std::size_t>(n - 1)];
            // The date column is left empty, which the import accepts. Both files have the same
            // header, so the games differ only in file name and number of digits.
            n3 += std::to_string(n) + ",," + d.substr(0, 3) + "\n";
            n4 += std::to_string(n) + ",," + d.substr(4) + "\n";
        }
        // The n4 file comes first, so the result must not depend on the order of the files.
        bed_->dialogs.nextOpenFiles = {{QString::fromStdString(write("n4.csv", n4)),
                                        QString::fromStdString(write("n3.csv", n3))}};
        trigger("mnuImport");
        QVERIFY(bed_->dialogs.problems.isEmpty());
        QCOMPARE(bed_->messages.notices.back().text,
                 std::string("追加 5 件、変更なし 20 件、置き換え 0 件"));
        // With 25 drawings stored, registration stands at the last one and prediction at the one
        // after it.
        QCOMPARE(text("frmregist", "txtkai"), QString("25"));
        QCOMPARE(text("frmexp", "txtkai"), QString("26"));
        QCOMPARE(window_->childWindow("frmexp")->parentWidget()->pos(), place);
        QVERIFY(text("frmanalysis", "lblsummary").contains("第1回〜第25回"));
        // The import neither opened a window nor closed one.
        QCOMPARE(window_->mdiArea()->subWindowList().size(), 3);
    }

    // The choice is the index of the encoding. The content is plain ASCII, so cp932 and UTF-8
    // begin alike and just the byte order mark sets the first row apart.
    void exportWritesTheChosenEncoding_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QByteArray>("start");
        // The literal is split after the mark because a hex escape takes in every hex digit that
        // follows: the d of draw would become part of \xBF.
        QTest::newRow("utf-8 with bom") << 0
                                        << QByteArray(
                                               "\xEF\xBB\xBF"
                                               "draw,date,n3,n4\n1,");
        QTest::newRow("cp932") << 1 << QByteArray("draw,date,n3,n4\n1,");
        QTest::newRow("utf-8") << 2 << QByteArray("draw,date,n3,n4\n1,");
    }

    void exportWritesTheChosenEncoding() {
        QFETCH(int, choice);
        QFETCH(QByteArray, start);
        bed_->writeHistory(test::sampleDrawings(3));
        const QString file = bed_->inFolder("出力.csv");
        bed_->dialogs.nextChoice = {choice};
        bed_->dialogs.nextSaveFile = {file};
        trigger("mnuExport");
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY2(bytes.startsWith(start), bytes.constData());
        // One header line and three drawings, each ended by a newline.
        QCOMPARE(bytes.count('\n'), 4);
        QCOMPARE(bed_->messages.notices.back().title, std::string("履歴の書き出し"));
    }

    // ﾃﾞｰﾀ's backup, then other data, then the restore: the folder as it was, byte for byte; a
    // file that is no backup is refused before the question.
    void backupAndRestoreThroughTheDataMenu() {
        bed_->writeHistory(test::sampleDrawings(3));
        // The ticket file is empty on purpose: a backup has to bring back even a file without
        // content, so the last check asks whether it exists.
        write("TEVTICKET.txt", "");
        const auto before = test::readBytes(bed_->folder.file("TEVORA.dat"));
        const QString backup = bed_->inFolder("控え.tvb");
        bed_->dialogs.nextSaveFile = {backup};
        trigger("mnuBackup");
        QCOMPARE(bed_->messages.notices.back().text, std::string("データをバックアップしました。"));

        // Moves the folder away from the backed-up state in two ways, a changed file and a removed
        // one, so that the restore has both to undo.
        bed_->writeHistory(test::sampleDrawings(5));
        std::filesystem::remove(bed_->folder.file("TEVTICKET.txt"));
        bed_->messages.clear();
        bed_->dialogs.nextOpenFiles = {{QString::fromStdString(write("junk.tvb", "draw,n3,n4\n"))}};
        trigger("mnuRestore");
        // The junk file is turned down before the user is asked to confirm.
        QCOMPARE(bed_->messages.questions.size(), std::size_t{0});
        QVERIFY(bed_->messages.notices.back().text.find("バックアップではありません") !=
                std::string::npos);

        bed_->dialogs.nextOpenFiles = {{backup}};
        trigger("mnuRestore");
        QCOMPARE(bed_->messages.questions.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices.back().text, std::string("バックアップから復元しました。"));
        QCOMPARE(test::readBytes(bed_->folder.file("TEVORA.dat")), before);
        QVERIFY(std::filesystem::exists(bed_->folder.file("TEVTICKET.txt")));
    }
};

QTEST_MAIN(HistoryExchangeTest)
#include "history_exchange_test.moc"
