/*
 * Checks that the application icon offers the six rendered sizes, and that Qt's own button texts
 * turn Japanese for a Japanese locale but stay English for an English or German one. Both tests
 * are driven by data: the slot ending in _data fills a table, and Qt Test runs the slot of the
 * same name once per row. The rows share one QApplication, so a translator that a row installs has
 * to be removed before the next row runs.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include "app/desktop_setup.h"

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
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // The centre is the ball, not a transparent hole.
        QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) == 255);

        const QIcon icon = ui::applicationIcon();
        // QIcon can scale a larger pixmap down, so the pixmap's size alone would not reveal a
        // missing rendering; the list of available sizes does.
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        QCOMPARE(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
    }

    void qtTextsFollowAJapaneseLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << true
                                  << QString("キャンセル");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << false
                                 << QString("Cancel");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << false
                                << QString("Cancel");
    }

    void qtTextsFollowAJapaneseLocale() {
        QFETCH(QLocale, locale);
        QFETCH(bool, installed);
        QFETCH(QString, cancel);
        QTranslator* translator = ui::installQtTranslations(locale);
        QCOMPARE(translator != nullptr, installed);
        // The box is built after the translator is installed, because a standard button takes its
        // text when it is created.
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove('&'), cancel);
        // If it stayed installed, the Japanese translator would also change the button text that
        // the English row expects.
        if (translator != nullptr) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

QTEST_MAIN(DesktopSetupTest)
#include "desktop_setup_test.moc"
