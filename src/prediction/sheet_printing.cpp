/*
 * Composes the sheet for the typed target, prints its lines and ends the document with a PDF path
 * in the data folder; a notice from composing skips the printing.
 */
#include "prediction/sheet_printing.h"

#include "app/window_printing.h"
#include "prediction/prediction_sheet.h"

namespace tevora::ui {

void printPredictionSheet(AppState& state, UiServices& services, QAbstractButton& button,
                          const QString& targetText) {
    button.setText(QString::fromUtf8("印刷中"));
    // The work below runs within this call, so the caption is painted now instead of waiting for
    // the event loop.
    button.repaint();

    const std::string target = targetText.toStdString();
    const PredictionSheet sheet = composePredictionSheet(state, target);
    std::optional<Notice> notice = sheet.notice;
    if (!notice) {
        const SheetLine* previous = nullptr;
        for (const SheetLine& line : sheet.lines) {
            // The first line has no predecessor and so sets the font; later lines do so only when
            // face or size changes.
            if (!previous || previous->face != line.face || previous->points != line.points) {
                services.printer.setFont(
                    QString::fromUtf8(line.face.data(), static_cast<qsizetype>(line.face.size())),
                    line.points);
            }
            services.printer.printLine(qtText(line.text));
            previous = &line;
        }
        const QString pdf = pathInFolder(state.dataFolder, qtText(sheetPdfName(target)));
        notice = services.printer.endDocument(button.window(), pdf);
    }

    button.setText(QString::fromUtf8("印刷"));
    button.repaint();
    if (notice) {
        services.messages.show(button.window(), *notice);
    }
}

}  // namespace tevora::ui
