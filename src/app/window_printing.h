#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>

#include "app/ui_services.h"

namespace tevora::ui {

// Prints the window's current image on the services' printer, scaled to fit the page; the PDF
// offered instead is pdfName in folder. A failure is shown to the user.
void printWindowImage(QWidget& window, UiServices& services, const std::filesystem::path& folder,
                      const QString& pdfName);

// pdfName in folder, as a path for a file dialog.
QString pathInFolder(const std::filesystem::path& folder, const QString& pdfName);

}  // namespace tevora::ui
