/*
 * Turns collected text lines, an image or caller-painted pages into a print job on the default
 * printer, or into a PDF file the user picks. Text gathers through setFont and printLine until
 * endDocument paints it, while images and pages are painted at once. All three end in print, which
 * receives the painting step as a callback that returns false on failure. That callback can run
 * twice, first on the printer and then on the PDF, so it must start from the beginning each time
 * and leave its input unchanged.
 */
#include "app/printer.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <filesystem>
#include <system_error>

namespace tevora::ui {

namespace {

Notice pdfWriteFailure(const QString& path) {
    return caution("PDFファイル「" + path.toStdString() +
                   "」に書き込むことができません。フォルダーと権限を確認して下さい。");
}

// Encodes the name as Qt does for its own file calls, so that the rename and the removal in print
// reach the file Qt wrote.
std::filesystem::path localPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

QString SystemFileDialogs::saveFileName(QWidget* parent, const QString& caption,
                                        const QString& suggestedPath, const QString& filter) {
    QFileDialog dialog(parent, caption, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Applies only to a name typed without a suffix: "chart" becomes "chart.pdf".
    dialog.setDefaultSuffix("pdf");
    dialog.selectFile(suggestedPath);
    // A cancelled dialog gives an empty string, which print takes as the user's wish to save
    // nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

bool paintLines(QPrinter& printer, const std::vector<PrintedLine>& lines) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const double pageHeight = painter.viewport().height();
    double top = 0;
    for (const PrintedLine& line : lines) {
        QFont font(line.face);
        font.setPointSizeF(line.points);
        painter.setFont(font);
        // Measured for the printer, so line heights are in the same device units as pageHeight;
        // screen metrics would crowd the lines at a printer's resolution.
        const QFontMetricsF metrics(font, &printer);
        const double height = metrics.lineSpacing();
        // With a page of 1000 and lines of 300, tops run 0, 300, 600; at 900 the line would end at
        // 1200, so it opens a new page. A line ending exactly at the bottom still fits. The test
        // top > 0 keeps a line taller than the page from leaving an empty page before it.
        if (top > 0 && top + height > pageHeight) {
            if (!printer.newPage()) {
                painter.end();
                return false;
            }
            top = 0;
        }
        // drawText places the baseline, so the ascent is added to keep the glyphs below top.
        painter.drawText(QPointF(0, top + metrics.ascent()), line.text);
        top += height;
    }
    // end() comes first because finishing the job can itself fail; the printer's state is read
    // after it.
    return painter.end() && printer.printerState() != QPrinter::Error;
}

bool paintImage(QPrinter& printer, const QImage& image) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Enlarges as well as shrinks: an 800x600 image on a 4000x6000 page becomes 4000x3000.
    const QSize size = image.size().scaled(painter.viewport().size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return painter.end() && printer.printerState() != QPrinter::Error;
}

bool paintPages(QPrinter& printer, int pageCount, const PagePainter& paint) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    for (int page = 0; page < pageCount; ++page) {
        // begin() has already opened the first page, so newPage is due only from the second one
        // on.
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        // Keeps a pen, font or transform set for one page from carrying over to the next.
        painter.save();
        paint(painter, QRectF(QPointF(0, 0), QSizeF(painter.viewport().size())), page);
        painter.restore();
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
    lines_.push_back(PrintedLine{face_, points_, text});
}

std::optional<Notice> SystemPrinter::endDocument(QWidget* parent, const QString& suggestedPdf) {
    // The lines are taken out before printing, so the next document starts empty even when this
    // one fails or is cancelled. The face and size set last stay in force.
    const std::vector<PrintedLine> lines = std::move(lines_);
    lines_.clear();
    if (lines.empty()) {
        return std::nullopt;
    }
    return print(parent, suggestedPdf,
                 [&lines](QPrinter& printer) { return paintLines(printer, lines); });
}

std::optional<Notice> SystemPrinter::printImage(QWidget* parent, const QImage& image,
                                                const QString& suggestedPdf) {
    return print(parent, suggestedPdf,
                 [&image](QPrinter& printer) { return paintImage(printer, image); });
}

std::optional<Notice> SystemPrinter::printPages(QWidget* parent, int pageCount,
                                                const PagePainter& paint,
                                                const QString& suggestedPdf) {
    return print(parent, suggestedPdf, [pageCount, &paint](QPrinter& printer) {
        return paintPages(printer, pageCount, paint);
    });
}

// An empty result means printed, saved or cancelled; a notice comes back only when the PDF could
// not be written.
template <class Paint>
std::optional<Notice> SystemPrinter::print(QWidget* parent, const QString& suggestedPdf,
                                           Paint paint) {
    if (output_ == PrinterOutput::DefaultPrinter) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            QPrinter printer(info, QPrinter::HighResolution);
            printer.setDocName("Tevora");
            // A failed paint is not reported here but falls through to the PDF offer, just as a
            // missing default printer does.
            if (paint(printer)) {
                return std::nullopt;
            }
        }
    }

    // Without a printer the user still gets the document, as a file.
    const QString path =
        files_.saveFileName(parent, QString::fromUtf8("印刷できません。PDFファイルとして保存"),
                            suggestedPdf, QString::fromUtf8("PDFファイル (*.pdf)"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // Written beside the target first, so a failure never leaves a broken file under its name.
    const QString partial = path + ".part";
    QPrinter pdf(QPrinter::HighResolution);
    // Set outright because the output name ends in ".part", not in the ".pdf" suffix from which
    // QPrinter would choose the format itself.
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(partial);
    pdf.setDocName(QFileInfo(path).completeBaseName());
    const bool painted = paint(pdf);
    std::error_code ec;
    if (painted) {
        std::filesystem::rename(localPath(partial), localPath(path), ec);
    }
    if (!painted || ec) {
        // Reusing ec is harmless, since the failure is already decided and the outcome of the
        // removal is not looked at.
        std::filesystem::remove(localPath(partial), ec);
        return pdfWriteFailure(path);
    }
    return std::nullopt;
}

}  // namespace tevora::ui
