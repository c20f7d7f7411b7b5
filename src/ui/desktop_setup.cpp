#include "ui/desktop_setup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTreeView>

namespace tevora::ui {

namespace {

QLocale japanese() {
    return QLocale(QLocale::Japanese, QLocale::Japan);
}

// The file list as Qt's file system model gives it, with the size and date columns written anew.
class JapaneseFileFigures final : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kSizeColumn = 1;
        constexpr int kDateColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files != nullptr) {
            const QModelIndex file = mapToSource(index);
            if (index.column() == kSizeColumn && !files->isDir(file)) {
                // Every byte, grouped: the units Qt would write ("KiB") are the same in every
                // language.
                return japanese().toString(files->size(file)) + QString::fromUtf8(" バイト");
            }
            if (index.column() == kDateColumn) {
                return japanese().toString(files->lastModified(file), QLocale::ShortFormat);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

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
    QLocale::setDefault(japanese());
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

void showFileFiguresInJapanese(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(japanese());
    dialog.setProxyModel(new JapaneseFileFigures(&dialog));
    // The Japanese dates are longer than the room Qt gives them.
    if (auto* details = dialog.findChild<QTreeView*>("treeView")) {
        for (int column : {1, 3}) {
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
}

}  // namespace tevora::ui
