#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "store/notice.h"

class QPagedPaintDevice;
class QPainter;
class QRectF;
class QPrinter;

namespace tevora::ui {

// Asks the user for the name of a file to save. Windows and the printer never open file dialogs
// themselves, so a test can answer in advance instead of blocking.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // The chosen path, or empty when the user cancels.
    virtual QString saveFileName(QWidget* parent, const QString& caption,
                                 const QString& suggestedPath, const QString& filter) = 0;
};

// The real thing: a modal save dialog that asks before overwriting.
class SystemFileDialogs final : public FileDialogs {
  public:
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                         const QString& filter) override;
};

// Draws a document for the device it is given (a printer or a PDF file) at that device's own
// resolution: painter is begun on device, further pages start with device.newPage(). False when
// drawing fails.
using PagePainter = std::function<bool(QPainter& painter, QPagedPaintDevice& device)>;

// Plain text lines in a chosen face and size sent as one document, and documents drawn whole.
class Printer {
  public:
    virtual ~Printer() = default;
    // Face and size of the lines printed from now on.
    virtual void setFont(const QString& face, double points) = 0;
    // The next line, below the one before.
    virtual void printLine(const QString& text) = 0;
    // Sends the lines printed since the last end as one document. When it cannot be printed the
    // user may save it as a PDF file (suggestedPdf offered); a notice when that file fails.
    virtual std::optional<Notice> endDocument(QWidget* parent, const QString& suggestedPdf) = 0;
    // Prints what paint draws, with the same way out as endDocument.
    virtual std::optional<Notice> printPainted(QWidget* parent, const PagePainter& paint,
                                               const QString& suggestedPdf) = 0;
};

// A line as the printer received it.
struct PrintedLine {
    QString face;
    double points = 0;
    QString text;
};

// Draws lines from the top-left of the printable area, one under the other at the line height
// of their font, starting a new page only when a line would not fit. False when it fails.
bool paintLines(QPrinter& printer, const std::vector<PrintedLine>& lines);

// Draws page pageIndex of a document with painter calls, so that text and lines stay vectors;
// page is the printable area in the painter's coordinates.
using PageDrawer = std::function<void(QPainter& painter, const QRectF& page, int pageIndex)>;

// Prints pageCount pages drawn by draw, through printer's printPainted.
std::optional<Notice> printPages(Printer& printer, QWidget* parent, int pageCount,
                                 const PageDrawer& draw, const QString& suggestedPdf);

// Where the printer sends its documents.
enum class PrinterOutput {
    DefaultPrinter,  // the system's default printer, without a dialog; PDF when there is none
    PdfOnly,         // straight to the PDF offer, as when no printer is installed
};

// The printer on the system's default printer (QPrinter).
class SystemPrinter final : public Printer {
  public:
    explicit SystemPrinter(FileDialogs& files,
                           PrinterOutput output = PrinterOutput::DefaultPrinter);

    void setFont(const QString& face, double points) override;
    void printLine(const QString& text) override;
    std::optional<Notice> endDocument(QWidget* parent, const QString& suggestedPdf) override;
    std::optional<Notice> printPainted(QWidget* parent, const PagePainter& paint,
                                       const QString& suggestedPdf) override;

  private:
    template <class Paint>
    std::optional<Notice> print(QWidget* parent, const QString& suggestedPdf, Paint paint);

    FileDialogs& files_;
    PrinterOutput output_;
    QString face_;
    double points_ = 10;
    std::vector<PrintedLine> lines_;
};

}  // namespace tevora::ui
