/*
 * Builds the window icon from the embedded images and makes Japanese the default locale and the
 * language of Qt's own texts.
 */
#include "app/desktop_setup.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace tevora::ui {

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString file = QString(":/icons/tevora-%1.png").arg(size);
        if (QFile::exists(file)) {
            icon.addFile(file, QSize(size, size));
        }
    }
    return icon;
}

QTranslator* installQtTranslations() {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // The application object is the parent and frees an installed translator at exit; one that
        // failed to load or install is freed here.
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace tevora::ui
