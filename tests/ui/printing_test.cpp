/*
 * Checks printouts by what reaches the page: the text and its order, the type size, the page
 * breaks, the colours, and what a failed or cancelled print leaves behind. A test first sets the
 * file name the scripted dialog will answer with, then prints, and then reads the PDF back through
 * run(). The printer is built on the file dialogs and the test bed on the printer, so init() makes
 * them in that order and cleanup() drops them in reverse.
 */
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <optional>

#include "app/window_test_bed.h"
#include "prediction/prediction_sheet.h"
#include "prediction/sheet_to_printer.h"
#include "ui/controls.h"
#include "ui/printer.h"
#include "ui/window_printing.h"

using namespace tevora;

// Documents go through the real Qt printer code into PDF files (as when no printer is installed)
// and are read back with the poppler tools.
class PrintingTest : public QObject {
    Q_OBJECT

  private:
    test::ScriptedFileDialogs files_;
    std::unique_ptr<ui::SystemPrinter> printer_;
    std::unique_ptr<test::WindowTestBed> bed_;

    QString inFolder(const QString& name) const { return bed_->inFolder(name); }

    // The standard output of a tool, empty when it cannot be run or fails.
    static std::optional<QString> run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        // waitForFinished() is false both for a tool that never started and for one still running
        // after 30 seconds. A tool that ran but returned a nonzero code counts as failed too.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            return std::nullopt;
        }
        // A tool that succeeds without printing gives an empty string, which still counts as
        // success, unlike nullopt. The pdftoppm call below depends on this.
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Takes the number from pdfinfo's "Pages:" line. A PDF that is missing or unreadable gives 0,
    // so the caller's comparison fails.
    static int pageCount(const QString& pdf) {
        const QRegularExpressionMatch m =
            QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {pdf}).value_or(""));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    // The non-empty lines of a text, each with its runs of spaces as one: the PDF keeps the glyph
    // positions, and pdftotext guesses the spaces back from them.
    static QStringList visibleLines(const QStringList& lines) {
        QStringList out;
        for (const QString& line : lines) {
            if (const QString s = line.simplified(); !s.isEmpty()) {
                out.append(s);
            }
        }
        return out;
    }

  private Q_SLOTS:
    void initTestCase() {
        ui::installFontSubstitutions();
        // When this fails, QtTest runs none of the test functions, so a missing tool shows up as
        // one clear message.
        for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm"}) {
            QVERIFY2(run(tool, {"-v"}), "the poppler-utils tools are needed");
        }
    }

    void init() {
        // files_ lives through all the tests, so names suggested in an earlier one would spoil the
        // comparisons with a list of one name.
        files_.suggested.clear();
        printer_ = std::make_unique<ui::SystemPrinter>(files_, ui::PrinterOutput::PdfOnly);
        bed_ = std::make_unique<test::WindowTestBed>(printer_.get());
    }

    void cleanup() {
        // The bed holds a plain pointer to the printer, so it has to go first.
        bed_.reset();
        printer_.reset();
    }

    void sheetPdfHoldsTheLinesInOrder() {
        bed_->writeHistory(test::sampleDrawings(200));
        const std::string n4 = "12345678", n3 = "123456", n4b = "98765432", n3b = "987654";
        // std::copy does not check the room left in predictionSet, so each string must fit its
        // block: six digits for N3, eight for N4.
        std::copy(n3.begin(), n3.end(), bed_->state->predictionSet.begin() + kN3ApproxBlock);
        std::copy(n4.begin(), n4.end(), bed_->state->predictionSet.begin() + kN4ApproxBlock);
        std::copy(n3b.begin(), n3b.end(), bed_->state->predictionSet.begin() + kN3AccumBlock);
        std::copy(n4b.begin(), n4b.end(), bed_->state->predictionSet.begin() + kN4AccumBlock);
        QPushButton button(QString::fromUtf8("印刷"));
        files_.setNextFileName(inFolder("sheet.pdf"));

        // A typed leading zero must reach the title as typed.
        ui::printPredictionSheet(*bed_->state, bed_->services, button, "0201");
        QVERIFY(bed_->messages.notices.empty());
        // The file name drops the leading zero of "0201", while the title checked below keeps it.
        QCOMPARE(files_.suggested, QStringList{inFolder("予想_第201回.pdf")});
        QCOMPARE(pageCount(inFolder("sheet.pdf")), 1);

        QStringList expected;
        // The sheet is composed from a copy, so the bed's state stays as the printout left it.
        AppState copy = *bed_->state;
        for (const SheetLine& line : composePredictionSheet(copy, "0201").lines) {
            expected.append(ui::qtText(line.text));
        }
        // Without this, a sheet composed with no lines would match an empty PDF text.
        QCOMPARE(expected.size(), kSheetLineCount);
        const QString text = run("pdftotext", {"-layout", inFolder("sheet.pdf"), "-"}).value_or("");
        const QStringList printed = visibleLines(text.split('\n'));
        QCOMPARE(printed, visibleLines(expected));

        // Written out here instead of taken from composePredictionSheet(), so that an error common
        // to both sides of the comparison above is still found.
        QCOMPARE(printed.first(), QString::fromUtf8("第0201回 予想抽選数字一覧 by Tevora V2.00"));
        const QStringList drawings =
            QString::fromStdString(test::sampleDrawings(200)[199]).split(' ');
        // Index 199 is drawing 200, the last one stored. The sample text has N3 before N4, while
        // the sheet prints N4 first, hence drawings[1] before drawings[0].
        QCOMPARE(printed[printed.size() - 10],
                 QString::fromUtf8("第 200 回 ") + drawings[1] + " " + drawings[0]);
    }

    void sheetTitleIsPrintedLargerThanTheList() {
        bed_->writeHistory(test::sampleDrawings(30));
        QPushButton button(QString::fromUtf8("印刷"));
        files_.setNextFileName(inFolder("sheet.pdf"));
        ui::printPredictionSheet(*bed_->state, bed_->services, button, "31");

        // Word boxes: the title's height against a list line's gives the two sizes.
        const QString boxes = run("pdftotext", {"-bbox", inFolder("sheet.pdf"), "-"}).value_or("");
        // Captures the top, the bottom and the text of each word box.
        const QRegularExpression word(
            "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" "
            "yMax=\"([\\d.]+)\">([^<]*)<");
        double title = 0, list = 0;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const double height = m.captured(2).toDouble() - m.captured(1).toDouble();
            // "Tevora" stands in the title line, and "30" is the number of the last stored drawing
            // in the list.
            if (m.captured(3) == "Tevora") {
                title = height;
            } else if (m.captured(3) == "30") {
                list = height;
            }
        }
        QVERIFY2(title > 0 && list > 0, qPrintable(boxes.left(2000)));
        // A 16-point title over a 10-point list gives 1.6; the margin allows for rounding in the
        // boxes.
        QVERIFY2(qAbs(title / list - 1.6) < 0.1, qPrintable(QString::number(title / list)));
    }

    void linesGoOnANewPageOnlyWhenTheyDoNotFit() {
        // How many 10-point lines one page of the PDF holds.
        QPrinter reference(QPrinter::HighResolution);
        reference.setOutputFormat(QPrinter::PdfFormat);
        QFont font(QString::fromUtf8(ui::kMincho));
        font.setPointSizeF(10);
        // Measured against the printer, the spacing is in the same device pixels as the page
        // height below. Screen metrics would give a wrong count.
        const double lineHeight = QFontMetricsF(font, &reference).lineSpacing();
        // The cast rounds down, since a line that fits in part belongs on the next page: 65.8
        // gives 65.
        const int perPage = static_cast<int>(
            reference.pageLayout().paintRectPixels(reference.resolution()).height() / lineHeight);
        QVERIFY(perPage > kSheetLineCount);

        struct Case {
            const char* name;
            int lines;
            int pages;
        };
        // These cases sit on the edges: a page filled exactly must not start a second one, one
        // more line must, and five full pages must not leave a blank sixth.
        const Case cases[] = {
            {"one line", 1, 1},
            {"a full page", perPage, 1},
            {"one line more", perPage + 1, 2},
            {"five pages", 5 * perPage, 5},
        };
        for (const Case& c : cases) {
            files_.setNextFileName(inFolder("lines.pdf"));
            printer_->setFont(QString::fromUtf8(ui::kMincho), 10);
            for (int i = 1; i <= c.lines; ++i) {
                printer_->printLine(QString("line %1").arg(i));
            }
            // x.pdf is just the suggested name. The scripted answer sends the document to
            // lines.pdf, which is read next.
            QVERIFY2(!printer_->endDocument(nullptr, inFolder("x.pdf")), c.name);
            QVERIFY2(pageCount(inFolder("lines.pdf")) == c.pages, c.name);
            const QStringList printed = visibleLines(
                run("pdftotext", {"-layout", inFolder("lines.pdf"), "-"}).value_or("").split('\n'));
            // The count comes first because last() must not be called on an empty list.
            QVERIFY2(printed.size() == c.lines, c.name);
            QVERIFY2(printed.last() == QString("line %1").arg(c.lines), c.name);
        }
    }

    void windowPrintoutIsDrawnNotPictured() {
        QWidget window;
        // The window has nearly the shape of an A4 sheet (355 / 502 and 210 / 297 are both about
        // 0.707), so filling the width of such a page nearly fills its height.
        window.setFixedSize(355, 502);
        ui::setBackground(&window, ui::kLightGreen);
        auto* label = new QLabel(QString::fromUtf8("統計 by Tevora"), &window);
        label->setGeometry(10, 10, 200, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        files_.setNextFileName(inFolder("window.pdf"));

        ui::printWindowImage(window, bed_->services, bed_->folder.path(),
                             QString::fromUtf8("統計_画面.pdf"));
        QVERIFY(bed_->messages.notices.empty());
        QCOMPARE(files_.suggested, QStringList{inFolder("統計_画面.pdf")});
        QCOMPARE(pageCount(inFolder("window.pdf")), 1);
        // Texts and fills, no picture: pdfimages lists nothing below its two heading lines.
        const QStringList images = run("pdfimages", {"-list", inFolder("window.pdf")})
                                       .value_or("")
                                       .split('\n', Qt::SkipEmptyParts);
        // Exactly two also proves that pdfimages ran, as a failed run gives no lines at all.
        QCOMPARE(images.size(), 2);
        QVERIFY(run("pdftotext", {inFolder("window.pdf"), "-"})
                    .value_or("")
                    .contains(QString::fromUtf8("統計 by Tevora")));

        // With -singlefile the tool adds no page number, so the output is page.png. At 20 dots per
        // inch the image is small enough to go through pixel by pixel.
        QVERIFY(run("pdftoppm",
                    {"-png", "-r", "20", "-singlefile", inFolder("window.pdf"), inFolder("page")}));
        const QImage page(inFolder("page.png"));
        QVERIFY(!page.isNull());
        // The green of the window fills the width of the page, from its top-left.
        int green = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Adds 1 for a light green pixel. White paper is left out by its high red and
                // blue.
                green += c.red() < 220 && c.green() > 230 && c.blue() < 220;
            }
        }
        // On a page of 165 by 234 pixels, more than 9652 must be green.
        QVERIFY2(green > page.width() * page.height() / 4, qPrintable(QString::number(green)));
    }

    void pdfFailureGivesCautionAndLeavesNoFile_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("caution");
        QTest::newRow("folder missing") << "missing/sheet.pdf" << true;
        // Cancelling is the user's choice, so it must bring no caution.
        QTest::newRow("user cancels") << "" << false;
    }

    void pdfFailureGivesCautionAndLeavesNoFile() {
        QFETCH(QString, answer);
        QFETCH(bool, caution);
        bed_->writeHistory(test::sampleDrawings(20));
        QPushButton button(QString::fromUtf8("印刷"));
        // An empty answer is passed on as a null string, as Qt's file dialog returns on cancel;
        // inFolder("") would name the folder itself.
        files_.setNextFileName(answer.isEmpty() ? QString() : inFolder(answer));

        ui::printPredictionSheet(*bed_->state, bed_->services, button, "21");
        // The caption must read as before even when the print came to nothing.
        QCOMPARE(button.text(), QString::fromUtf8("印刷"));
        QCOMPARE(bed_->messages.notices.size(), caution ? std::size_t{1} : std::size_t{0});
        if (caution) {
            QCOMPARE(QString::fromStdString(bed_->messages.notices[0].title),
                     QString::fromUtf8("注意"));
            QVERIFY(QString::fromStdString(bed_->messages.notices[0].text).contains("sheet.pdf"));
        }
        // Only the history file is left in the folder.
        QCOMPARE(QDir(inFolder("")).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList{"TEVORA.dat"});
    }
};

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
