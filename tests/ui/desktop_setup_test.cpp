/*
 * Checks the setup that the desktop program shares between its windows: the icon in its rendered
 * sizes, Qt's own texts in Japanese, and the figures in the file dialog. The tests run under the C
 * locale on purpose, since on a Japanese system the texts and dates could come out right without
 * the setup. They look into real Qt widgets and models, so they depend on Qt's own dialog and not
 * on one from the platform.
 */
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "ui/desktop_setup.h"

using namespace tevora;

class DesktopSetupTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void iconOffersEveryRenderedSize_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256}) {
            QTest::newRow(qPrintable(QString::number(size))) << size;
        }
    }

    void iconOffersEveryRenderedSize() {
        QFETCH(int, size);
        // The committed rendering must really be of the size its name says.
        const QImage image(QString("%1/tevora-%2.png").arg(TEVORA_ICON_FOLDER).arg(size));
        // An image that failed to load has size 0 x 0, so a missing file fails here as well.
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // The centre is the ball, not a transparent hole.
        QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) == 255);

        const QIcon icon = ui::applicationIcon();
        // Asking only for the pixmap would not be enough: QIcon scales a larger picture down, so
        // 48 would come out right even if just 256 had been added.
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        QCOMPARE(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
    }

    // Run under LANG=C.UTF-8 (see CMakeLists): the texts are Japanese whatever the locale.
    void qtTextsAreJapaneseUnderAnyLocale() {
        // Makes sure that the precondition holds; under another locale the checks below would
        // prove little.
        QCOMPARE(QLocale::system().language(), QLocale::C);
        QTranslator* translator = ui::installQtTranslations();
        QVERIFY(translator != nullptr);
        QCOMPARE(QLocale().language(), QLocale::Japanese);

        QFileDialog dialog;
        // A native dialog has no Qt button box to search, so findChild needs Qt's own dialog.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QStringList texts;
        for (QAbstractButton* button : buttons->buttons()) {
            // The ampersand marks the shortcut letter and is not part of the visible text.
            texts << button->text().remove('&');
        }
        QVERIFY2(texts.contains("キャンセル"), qPrintable(texts.join(",")));
        QVERIFY2(texts.contains("保存(S)") || texts.contains("保存"), qPrintable(texts.join(",")));

        QLineEdit edit;
        // createStandardContextMenu leaves the menu to its caller, hence the unique_ptr.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList items;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                items << action->text().remove('&');
            }
        }
        for (const QString& item : items) {
            // A text of Latin letters and spaces alone, with or without a shortcut after the tab,
            // is untranslated. "Copy\tCtrl+C" would match and fail, while "コピー\tCtrl+C" passes in
            // spite of its Latin shortcut.
            QVERIFY2(!item.contains(QRegularExpression("^[A-Za-z ]+(\\t.*)?$")),
                     qPrintable(items.join(",")));
        }
        QVERIFY2(items.join(",").contains("コピー"), qPrintable(items.join(",")));

        QDialogButtonBox box(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove('&'), QString("キャンセル"));
        // The translator is taken out of the application before it is deleted, so the next test
        // does not start with it installed.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }

    // The file dialog's dates and sizes, which Qt writes in the system's locale (C here).
    void fileDialogFiguresAreJapaneseUnderAnyLocale() {
        QTemporaryDir folder;
        QFile file(folder.filePath("TEVORA.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(20266, '\0'));
        file.close();
        // Read after the file is closed, when the last write has settled its time.
        const QDateTime modified = QFileInfo(file).lastModified();

        QFileDialog dialog;
        ui::showFileFiguresInJapanese(dialog);
        dialog.setDirectory(folder.path());
        QAbstractProxyModel* files = dialog.proxyModel();
        QVERIFY(files != nullptr);
        // The dialog shows its files through a proxy, so an index of the file system model must be
        // mapped before it can be used with the proxy's rows.
        const auto* system = qobject_cast<const QFileSystemModel*>(files->sourceModel());
        QVERIFY(system != nullptr);
        // The model reads the folder in the background.
        const auto find = [&] {
            const QModelIndex parent = files->mapFromSource(system->index(folder.path()));
            for (int row = 0; row < files->rowCount(parent); ++row) {
                const QModelIndex at = files->index(row, 0, parent);
                if (at.data().toString() == "TEVORA.dat") {
                    return at;
                }
            }
            // An invalid index means "not listed yet", which lets QTRY_VERIFY ask again until the
            // folder has been read.
            return QModelIndex();
        };
        QTRY_VERIFY(find().isValid());
        const QModelIndex entry = find();
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        // QFileSystemModel keeps the size in column 1 and the modification date in column 3.
        const QString size = entry.siblingAtColumn(1).data().toString();
        const QString date = entry.siblingAtColumn(3).data().toString();
        QCOMPARE(size, QString("20,266 バイト"));
        QCOMPARE(date, japanese.toString(modified, QLocale::ShortFormat));
        // Guards the comparison above: if both locales wrote the date alike, it would pass without
        // the Japanese setup.
        QVERIFY2(date != QLocale::system().toString(modified, QLocale::ShortFormat),
                 qPrintable(date));
    }
};

QTEST_MAIN(DesktopSetupTest)
#include "desktop_setup_test.moc"
