#include "cli/sheet_pdf.h"

#include <QGuiApplication>

#include "app/look.h"
#include "app/printer.h"
#include "prediction/sheet_printing.h"

namespace tevora::cli {

namespace {

// The path given on the command line stands where the user would have chosen a file.
class GivenFileName final : public ui::FileDialogs {
  public:
    explicit GivenFileName(QString path) : path_(std::move(path)) {}
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return path_;
    }

  private:
    QString path_;
};

}  // namespace

std::optional<std::string> writeSheetPdf(const PredictionSheet& sheet, const std::string& path) {
    // A terminal has no screen to draw on, and the PDF needs none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int argc = 1;
    char name[] = "tevora-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ui::installFontSubstitutions();

    GivenFileName file(QString::fromStdString(path));
    ui::SystemPrinter printer(file, ui::PrinterOutput::PdfOnly);
    ui::sendSheet(printer, sheet);
    if (const std::optional<Notice> failure = printer.endDocument(nullptr, QString())) {
        return failure->text;
    }
    return std::nullopt;
}

}  // namespace tevora::cli
