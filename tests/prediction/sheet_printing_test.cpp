/*
 * Runs printPredictionSheet against a recording printer and message sink, then reads back the
 * button caption, the documents and the notices. Before each test a history of 200 drawings is
 * written into a fresh temporary folder, and the tests print the sheet for drawing 201, the next
 * one. The caption during printing has to be sampled inside the printer's callback, because it is
 * already restored when the call returns.
 */
#include <QPushButton>
#include <QtTest>

#include "app/recording_messages.h"
#include "app/recording_printer.h"
#include "prediction/sheet_printing.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

using namespace tevora;

// The print button's work against a recording printer.
class SheetPrintingTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::TempFolder> folder_;
    std::unique_ptr<AppState> state_;
    test::RecordingMessageSink messages_;
    test::RecordingPrinter printer_;
    std::unique_ptr<ui::UiServices> services_;
    std::unique_ptr<QPushButton> button_;

    QString inFolder(const char* name) const {
        return QString::fromStdString(folder_->file(name).string());
    }

  private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row. The two recorders are
    // plain members that live on between tests, so they are cleared here while the other objects
    // are built anew.
    void init() {
        folder_ = std::make_unique<test::TempFolder>();
        state_ = std::make_unique<AppState>();
        state_->dataFolder = folder_->path();
        test::writeHistory(folder_->path(), test::historyFrom(test::sampleDrawings(200)));
        messages_.clear();
        printer_.clear();
        services_ = std::make_unique<ui::UiServices>(ui::UiServices{messages_, printer_});
        button_ = std::make_unique<QPushButton>(QString::fromUtf8("印刷"));
        button_->show();
    }

    void cleanup() {
        button_.reset();
        folder_.reset();
    }

    void captionReadsPrintingWhileTheSheetIsSent() {
        QString during;
        printer_.whilePrinting = [this, &during] { during = button_->text(); };
        state_->predictionSet.fill('-');

        ui::printPredictionSheet(*state_, *services_, *button_, "201");
        QCOMPARE(during, QString::fromUtf8("印刷中"));
        QCOMPARE(button_->text(), QString::fromUtf8("印刷"));
        QVERIFY(messages_.notices.empty());

        // QCOMPARE leaves the function on a mismatch, so documents[0] is read only when exactly
        // one document was recorded.
        QCOMPARE(printer_.documents.size(), std::size_t{1});
        const auto& doc = printer_.documents[0];
        QCOMPARE(doc.suggestedPdf, inFolder("予想_第201回.pdf"));
        QCOMPARE(static_cast<int>(doc.lines.size()), 34);
        for (std::size_t i = 0; i < doc.lines.size(); ++i) {
            QCOMPARE(doc.lines[i].face, QString::fromUtf8("ＭＳ 明朝"));
            QCOMPARE(doc.lines[i].points, i < 3 ? 16.0 : 10.0);
        }
        QCOMPARE(doc.lines[2].text,
                 QString::fromUtf8("      第201回 予想抽選数字一覧  by Tevora V2.00"));
        QCOMPARE(doc.lines[7].text, QString(15, ' ') + "---- ---- ---- ---- ---- ---- ---- ----");
        QVERIFY(doc.lines[24].text.startsWith(QString::fromUtf8("          第 200 回    ")));
    }

    void failuresAreShownAndTheCaptionComesBack_data() {
        QTest::addColumn<bool>("historyUnreadable");
        // Documents the printer is expected to receive: an unreadable history stops the work
        // before printing (0), while a failed PDF write shows up only after the document was
        // handed over (1).
        QTest::addColumn<int>("documents");
        QTest::newRow("history cannot be opened") << true << 0;
        QTest::newRow("PDF cannot be written") << false << 1;
    }

    void failuresAreShownAndTheCaptionComesBack() {
        QFETCH(bool, historyUnreadable);
        QFETCH(int, documents);
        if (historyUnreadable) {
            state_->dataFolder = folder_->path() / "missing";
        } else {
            printer_.failure = caution("PDFファイル「x.pdf」に書き込むことができません。");
        }

        ui::printPredictionSheet(*state_, *services_, *button_, "201");
        QCOMPARE(button_->text(), QString::fromUtf8("印刷"));
        QCOMPARE(static_cast<int>(printer_.documents.size()), documents);
        QCOMPARE(messages_.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(messages_.notices[0].title), QString::fromUtf8("注意"));
    }
};

QTEST_MAIN(SheetPrintingTest)
#include "sheet_printing_test.moc"
