#pragma once

#include <QIcon>
#include <QLocale>

class QTranslator;

namespace tevora::ui {

// The program's icon in every size it ships (resource :/icons); null when the resource is not
// linked into the program.
QIcon applicationIcon();

// Loads Qt's own Japanese texts (standard buttons, file and print dialogs) from Qt's translation
// folder when locale is Japanese. The translator is owned by the application; nullptr when the
// locale is another one or the translations are not installed.
QTranslator* installQtTranslations(const QLocale& locale);

}  // namespace tevora::ui
