#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>

class QPainter;

#include "ui/ui_services.h"

namespace tevora::ui {

// Prints the window as it looks now on the services' printer, as large as fits the page: drawn
// afresh at the printer's resolution, its texts and lines as such, not a picture of the screen.
// The PDF offered instead is pdfName in folder. A failure is shown to the user.
void printWindowImage(QWidget& window, UiServices& services, const std::filesystem::path& folder,
                      const QString& pdfName);

// Draws the window's frames, cells, texts, boxes and buttons as lines and texts, as large as fits
// the painter's viewport: what the window shows, at the device's resolution.
void paintWindow(QPainter& painter, const QWidget& window);

// pdfName in folder, as a path for a file dialog.
QString pathInFolder(const std::filesystem::path& folder, const QString& pdfName);

}  // namespace tevora::ui
