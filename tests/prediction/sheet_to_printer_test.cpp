/*
 * Checks the same print call through a WindowTestBed, which bundles the state, the services, the
 * printer and message recorders and the temporary folder. Each test gets a new bed holding 200
 * drawings, prints the sheet for drawing 201 and then inspects what the bed recorded. Success must
 * leave no notice and failure exactly one, and in both cases the button gets its caption back.
 */
#include <QPushButton>
#include <QtTest>

#include "app/window_test_bed.h"
#include "prediction/sheet_to_printer.h"

using namespace tevora;

// The print button's work against a recording printer.
class SheetPrintingTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;
    std::unique_ptr<QPushButton> button_;

  private Q_SLOTS:
    void init() {
        bed_ = std::make_unique<test::WindowTestBed>();
        bed_->writeHistory(test::sampleDrawings(200));
        button_ = std::make_unique<QPushButton>(QString::fromUtf8("印刷"));
        button_->show();
    }

    void cleanup() {
        button_.reset();
        bed_.reset();
    }

    void captionReadsPrintingWhileTheSheetIsSent() {
        QString during;
        // The callback refers to a local variable. It goes away with the bed in cleanup, so it
        // cannot reach a later test.
        bed_->printer.whilePrinting = [this, &during] { during = button_->text(); };
        bed_->state->predictionSet.fill('-');

        ui::printPredictionSheet(*bed_->state, bed_->services, *button_, "201");
        QCOMPARE(during, QString::fromUtf8("印刷中"));
        QCOMPARE(button_->text(), QString::fromUtf8("印刷"));
        QVERIFY(bed_->messages.notices.empty());

        QCOMPARE(bed_->printer.documents.size(), std::size_t{1});
        const auto& doc = bed_->printer.documents[0];
        QCOMPARE(doc.suggestedPdf, bed_->inFolder("予想_第201回.pdf"));
        QCOMPARE(static_cast<int>(doc.lines.size()), 34);
        for (std::size_t i = 0; i < doc.lines.size(); ++i) {
            QCOMPARE(doc.lines[i].face, QString::fromUtf8("ＭＳ 明朝"));
            QCOMPARE(doc.lines[i].points, i < 3 ? 16.0 : 10.0);
        }
        QCOMPARE(doc.lines[2].text,
                 QString::fromUtf8("      第201回 予想抽選数字一覧  by Tevora V2.00"));
        // Eight groups of four marks after a margin of 15 spaces; the dashes are the '-' that
        // fills predictionSet above.
        QCOMPARE(doc.lines[7].text, QString(15, ' ') + "---- ---- ---- ---- ---- ---- ---- ----");
        QVERIFY(doc.lines[24].text.startsWith(QString::fromUtf8("          第 200 回    ")));
    }

    void failuresAreShownAndTheCaptionComesBack_data() {
        QTest::addColumn<bool>("historyUnreadable");
        QTest::addColumn<int>("documents");
        QTest::newRow("history cannot be opened") << true << 0;
        QTest::newRow("PDF cannot be written") << false << 1;
    }

    void failuresAreShownAndTheCaptionComesBack() {
        QFETCH(bool, historyUnreadable);
        QFETCH(int, documents);
        // The bed never creates this subfolder, so there is no history to open and the printer
        // must stay unused.
        if (historyUnreadable) {
            bed_->state->dataFolder = bed_->folder.path() / "missing";
        } else {
            bed_->printer.failure = caution("PDFファイル「x.pdf」に書き込むことができません。");
        }

        ui::printPredictionSheet(*bed_->state, bed_->services, *button_, "201");
        QCOMPARE(button_->text(), QString::fromUtf8("印刷"));
        QCOMPARE(static_cast<int>(bed_->printer.documents.size()), documents);
        // Stops the test unless there is exactly one notice, which also makes the index below
        // valid.
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(bed_->messages.notices[0].title),
                 QString::fromUtf8("注意"));
    }
};

QTEST_MAIN(SheetPrintingTest)
#include "sheet_to_printer_test.moc"
