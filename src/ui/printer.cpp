/*
 * Sends documents to the default printer and falls back to a PDF chosen in a save dialog. setFont
 * and printLine queue lines that endDocument takes and hands to paintLines, while printPainted
 * wraps a caller's drawing function and printPages builds such a function from a page count and a
 * page drawer. Both ways end in print, which picks the device and calls the given paint function
 * on it. That function may run twice, first on the printer and then on the PDF, so it must be
 * repeatable and start from the first page each time.
 */
#include "ui/printer.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <filesystem>
#include <string>

#include "exchange/pdf_check.h"
#include "store/file_replacement.h"
#include "ui/controls.h"

#include "ui/ui_services.h"

namespace tevora::ui {

namespace {

Notice pdfWriteFailure(const QString& path) {
    return fileCaution(
        "PDFファイル「" + path.toStdString() +
        "」に書き込むことができません。フォルダー、空き容量と権限を確認して下さい。");
}

Notice pdfTargetRefused(const QString& path) {
    return caution("「" + path.toStdString() +
                   "」はファイルではないため、PDFファイルとして保存できません。"
                   "別のファイル名を指定して下さい。");
}

// Pairs with the decodeName in print: the name is encoded here and decoded there, so a Japanese
// file name survives the trip through std::filesystem.
std::filesystem::path localPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

QString SystemFileDialogs::saveFileName(QWidget* parent, const QString& caption,
                                        const QString& suggestedPath, const QString& filter) {
    return askSaveFileName(parent, caption, suggestedPath, filter, "pdf");
}

bool paintLines(QPrinter& printer, const std::vector<PrintedLine>& lines) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The viewport is measured in the device's own pixels, the same unit as the metrics below.
    const double pageHeight = painter.viewport().height();
    double top = 0;
    for (const PrintedLine& line : lines) {
        QFont font(line.face);
        font.setPointSizeF(line.points);
        painter.setFont(font);
        // Measured for the printer: metrics for the screen's resolution would give far too small a
        // line height here and the lines would overlap.
        const QFontMetricsF metrics(font, &printer);
        const double height = metrics.lineSpacing();
        // On a page 1000 high, lines of 300 stand at 0, 300 and 600; the fourth would end at 1200
        // and opens a new page. The test for top > 0 lets a line taller than a whole page be drawn
        // where it is, without a blank page before it.
        if (top > 0 && top + height > pageHeight) {
            if (!printer.newPage()) {
                painter.end();
                return false;
            }
            top = 0;
        }
        // drawText takes the baseline, so the ascent is added to put the line's upper edge at top.
        painter.drawText(QPointF(0, top + metrics.ascent()), line.text);
        top += height;
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

SystemPrinter::SystemPrinter(FileDialogs& files, PrinterOutput output)
    : files_(files), output_(output) {}

void SystemPrinter::setFont(const QString& face, double points) {
    face_ = face;
    points_ = points;
}

void SystemPrinter::printLine(const QString& text) {
    // Each line keeps its own copy of face and size, so a later setFont leaves the queued lines as
    // they are.
    lines_.push_back(PrintedLine{face_, points_, text});
}

std::optional<Notice> SystemPrinter::endDocument(QWidget* parent, const QString& suggestedPdf) {
    const std::vector<PrintedLine> lines = std::move(lines_);
    // A moved-from vector has no guaranteed content; clearing it makes sure the next document
    // starts empty, even when this one is cancelled or fails.
    lines_.clear();
    if (lines.empty()) {
        return std::nullopt;
    }
    return print(parent, suggestedPdf,
                 [&lines](QPrinter& printer) { return paintLines(printer, lines); });
}

std::optional<Notice> SystemPrinter::printPainted(QWidget* parent, const PagePainter& paint,
                                                  const QString& suggestedPdf) {
    return print(parent, suggestedPdf, [&paint](QPrinter& printer) {
        QPainter painter;
        if (!painter.begin(&printer)) {
            return false;
        }
        const bool painted = paint(painter, printer);
        // end comes first in the chain so that the painter is ended even when painting failed.
        return painter.end() && painted && printer.printerState() != QPrinter::Error;
    });
}

std::optional<Notice> printPages(Printer& printer, QWidget* parent, int pageCount,
                                 const PageDrawer& draw, const QString& suggestedPdf) {
    return printer.printPainted(
        parent,
        [pageCount, &draw](QPainter& painter, QPagedPaintDevice& device) {
            for (int page = 0; page < pageCount; ++page) {
                // The device starts on its first page, so three pages need two calls of newPage.
                if (page > 0 && !device.newPage()) {
                    return false;
                }
                // Keeps one page's pen, font or transform from reaching the next.
                painter.save();
                draw(painter, QRectF(QPointF(0, 0), QSizeF(painter.viewport().size())), page);
                painter.restore();
            }
            return true;
        },
        suggestedPdf);
}

// A failed print on the default printer falls through to the PDF offer, as a missing printer does.
// An empty result means printed, saved or cancelled by the user; a notice means the PDF failed.
template <class Paint>
std::optional<Notice> SystemPrinter::print(QWidget* parent, const QString& suggestedPdf,
                                           Paint paint) {
    if (output_ == PrinterOutput::DefaultPrinter) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            QPrinter printer(info, QPrinter::HighResolution);
            printer.setDocName("Tevora");
            if (paint(printer)) {
                return std::nullopt;
            }
        }
    }

    // Without a printer the user still gets the document, as a file.
    const QString path =
        files_.saveFileName(parent, qtText("印刷できません。PDFファイルとして保存"), suggestedPdf,
                            qtText("PDFファイル (*.pdf)"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // Written beside the target first and checked whole, so a failure never leaves a broken file
    // under its name nor takes the place of what stood there.
    FileReplacement file(localPath(path));
    if (file.failure() == FileReplacement::Failure::NotARegularFile) {
        return pdfTargetRefused(path);
    }
    if (file.failure() != FileReplacement::Failure::None) {
        return pdfWriteFailure(path);
    }
    bool painted = false;
    {
        // The engine closes its file when the printer goes.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(QFile::decodeName(file.partialPath().c_str()));
        pdf.setDocName(QFileInfo(path).completeBaseName());
        painted = paint(pdf);
    }
    // The order matters: commit is reached only after painting succeeded and the closed file
    // passed the check.
    if (!painted || !isWholePdfFile(file.partialPath()) || !file.commit()) {
        return pdfWriteFailure(path);
    }
    return std::nullopt;
}

}  // namespace tevora::ui
