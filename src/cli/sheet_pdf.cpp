// tevora-sheet-pdf: "sheet --pdf" through the window's printer code, for tevora-cli, which links
// no Qt.

#include "cli/sheet_pdf.h"

#include <QFile>
#include <QGuiApplication>
#include <array>
#include <cstdio>
#include <ostream>

#include "prediction/sheet_to_printer.h"
#include "ui/look.h"
#include "ui/printer.h"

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

QtMessageHandler shownMessages = nullptr;

// Without a session (a terminal, a service) Qt says that it keeps its runtime files in /tmp: no
// news for someone who asked for a PDF.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (shownMessages != nullptr) {
        shownMessages(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n",
                     qFormatLogMessage(type, context, message).toLocal8Bit().constData());
    }
}

}  // namespace

int writeSheetPdf(Invocation& run, std::optional<int> target, const std::string& path) {
    if (path.empty()) {
        run.io.err << "PDF ファイルの名前が空です。--pdf に書き出すファイルを指定して下さい。\n";
        return kExitRefused;
    }
    const SheetToPrint print = sheetToPrint(run.state, target, run.io);
    if (!print.sheet) {
        return print.exitCode;
    }
    shownMessages = qInstallMessageHandler(quietMessages);
    // A terminal has no screen to draw on, and the PDF needs none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int argc = 1;
    char name[] = "tevora-sheet-pdf";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ui::installFontSubstitutions();

    GivenFileName file(QFile::decodeName(QByteArray::fromStdString(path)));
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
    return runProgram(argc, argv, kCommands, "tevora-sheet-pdf");
}
