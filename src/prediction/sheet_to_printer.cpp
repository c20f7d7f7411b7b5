/*
 * Composes the prediction sheet, feeds it to the printer line by line and ends the document, with
 * the button's caption changed meanwhile and any notice shown last.
 */
#include "prediction/sheet_to_printer.h"

#include "ui/controls.h"
#include "ui/window_printing.h"

namespace tevora::ui {

void sendSheet(Printer& printer, const PredictionSheet& sheet) {
    const SheetLine* previous = nullptr;
    for (const SheetLine& line : sheet.lines) {
        // The first line has no predecessor and so sets the font; later lines do so only when face
        // or size changes.
        if (!previous || previous->face != line.face || previous->points != line.points) {
            printer.setFont(qtText(line.face), line.points);
        }
        printer.printLine(qtText(line.text));
        previous = &line;
    }
}

void printPredictionSheet(AppState& state, UiServices& services, QAbstractButton& button,
                          const QString& targetText) {
    button.setText(qtText("印刷中"));
    // update() would only queue the painting for the event loop.
    button.repaint();

    const std::string target = targetText.toStdString();
    const PredictionSheet sheet = composePredictionSheet(state, target);
    std::optional<Notice> notice = sheet.notice;
    // A notice from composing skips both sending and endDocument.
    if (!notice) {
        sendSheet(services.printer, sheet);
        const QString pdf = pathInFolder(state.dataFolder, qtText(sheetPdfName(target)));
        notice = services.printer.endDocument(button.window(), pdf);
    }

    button.setText(qtText("印刷"));
    button.repaint();
    if (notice) {
        services.messages.show(button.window(), *notice);
    }
}

}  // namespace tevora::ui
