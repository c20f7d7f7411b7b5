/*
 * Prints a window's picture as it stands at the call and shows the notice when printing returns
 * one.
 */
#include "app/window_printing.h"

#include <QDir>

namespace tevora::ui {

QString pathInFolder(const std::filesystem::path& folder, const QString& pdfName) {
    return QDir(QString::fromStdString(folder.string())).filePath(pdfName);
}

void printWindowImage(QWidget& window, UiServices& services, const std::filesystem::path& folder,
                      const QString& pdfName) {
    // Grabbed before printing starts, so a dialog opened by the printer cannot change the picture.
    const QImage image = window.grab().toImage();
    if (auto notice = services.printer.printImage(&window, image, pathInFolder(folder, pdfName))) {
        services.messages.show(&window, *notice);
    }
}

}  // namespace tevora::ui
