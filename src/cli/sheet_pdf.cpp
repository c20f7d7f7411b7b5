// tevora-sheet-pdf: "sheet --pdf" through the window's printer code, for tevora-cli, which links
// no Qt.

#include "cli/sheet_pdf.h"

#include <QGuiApplication>
#include <array>

#include "app/look.h"
#include "app/printer.h"
#include "prediction/sheet_to_printer.h"

namespace tevora::cli {

void addSheetCommand(CommandRegistry& commands);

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

int writeSheetPdf(Invocation& run, std::optional<int> target, const std::string& path) {
    const SheetToPrint print = sheetToPrint(run.state, target, run.io);
    if (!print.sheet) {
        return print.exitCode;
    }
    // A terminal has no screen to draw on, and the PDF needs none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int argc = 1;
    char name[] = "tevora-sheet-pdf";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ui::installFontSubstitutions();

    GivenFileName file(QString::fromStdString(path));
    ui::SystemPrinter printer(file, ui::PrinterOutput::PdfOnly);
    ui::sendSheet(printer, *print.sheet);
    if (const std::optional<Notice> failure = printer.endDocument(nullptr, QString())) {
        return tell(run.io.err, *failure);
    }
    return kExitOk;
}

}  // namespace tevora::cli

int main(int argc, char** argv) {
    using namespace tevora::cli;
    static constexpr std::array kCommands = {&addSheetCommand};
    return runProgram(argc, argv, kCommands);
}
