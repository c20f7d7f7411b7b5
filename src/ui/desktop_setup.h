#pragma once

#include <QIcon>
#include <QLocale>

class QFileDialog;
class QTranslator;

namespace tevora::ui {

// The program's icon in every size it ships (resource :/icons); null when the resource is not
// linked into the program.
QIcon applicationIcon();

// Loads Qt's own Japanese texts (standard buttons, file and print dialogs, context menus) from
// Qt's translation folder whatever the system's locale, since every text a user sees is Japanese,
// and makes Japanese the default locale. The translator is owned by the application; nullptr
// when the translations are not installed.
QTranslator* installQtTranslations();

// Makes dialog Qt's own file dialog, which shows the files' dates and sizes the Japanese way
// whatever the system's locale (Qt writes them in the system's locale, and a desktop's own dialog
// follows the desktop's).
void showFileFiguresInJapanese(QFileDialog& dialog);

}  // namespace tevora::ui
