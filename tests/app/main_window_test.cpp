/*
 * Drives the main window through its menu actions and checks how its child windows open, find
 * their places, tile, scroll and close. Each test gets a new test bed and a main window that is
 * already exposed, so sizes and positions can be read at once. Child windows are looked up by
 * object name, and the QMdiSubWindow around each is its parent widget; position, size and window
 * buttons are checked on that frame, not on the content. Results that may arrive later through the
 * event loop are awaited with the QTRY macros.
 */
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>
#include <fstream>

#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "ui/look.h"

using namespace tevora;

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;
    ui::MainWindow* window_ = nullptr;

    QAction* action(const char* name) { return window_->findChild<QAction*>(name); }
    // Counts the frames in the MDI area, so a window that is opened twice by mistake would show up
    // here.
    int openCount() { return window_->mdiArea()->subWindowList().size(); }

  private Q_SLOTS:
    void initTestCase() { ui::installFontSubstitutions(); }

    void init() {
        bed_ = std::make_unique<test::WindowTestBed>();
        window_ = bed_->open<ui::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    void cleanup() { bed_.reset(); }

    void startsWithCaptionColourAndNoChild() {
        QCOMPARE(window_->windowTitle(), QString("Tevora Ver 2.01"));
        QCOMPARE(window_->geometry().size(), QSize(755, 611));
        QCOMPARE(window_->mdiArea()->background().color(), QColor(0, 64, 0));
        QCOMPARE(openCount(), 0);
        // Opening the main window alone must not create the history file.
        QVERIFY(!std::filesystem::exists(bed_->folder.file("TEVORA.dat")));
    }

    void menuBarHoldsCommandsAndDropDowns() {
        const QList<QAction*> entries = window_->menuBar()->actions();
        QStringList captions;
        for (QAction* entry : entries) {
            captions << entry->text();
        }
        QCOMPARE(captions,
                 QStringList({"当選数字登録", "予想", "統計情報", "分析", "成績", "購入記録",
                              "買い目の計画", "ﾃﾞｰﾀ", "ｳｨﾝﾄﾞｳ", "ﾍﾙﾌﾟ", "終了"}));
        // An entry without a menu runs its command directly from the bar.
        QVERIFY(entries[0]->menu() == nullptr);
        QVERIFY(entries[3]->menu() == nullptr);
        QVERIFY(entries[4]->menu() == nullptr);
        // Lists the texts below the drop-down with the given caption, with a separator as "-".
        // Pass only captions of entries that have a menu, since it is used unchecked.
        const auto items = [&](const QString& caption) {
            QStringList texts;
            for (QAction* entry : entries) {
                if (entry->text() == caption) {
                    for (QAction* item : entry->menu()->actions()) {
                        texts << (item->isSeparator() ? "-" : item->text());
                    }
                }
            }
            return texts;
        };
        QCOMPARE(items("ﾃﾞｰﾀ"), QStringList({"履歴の取り込み…", "履歴の書き出し…", "履歴の点検…",
                                             "バックアップの作成…", "バックアップから復元…",
                                             "配当の入力…", "付属の抽選日・配当の取り込み"}));
        QCOMPARE(items("ｳｨﾝﾄﾞｳ"), QStringList({"重ねて表示", "並べて表示"}));
        QCOMPARE(items("ﾍﾙﾌﾟ"), QStringList({"Tevora ﾍﾙﾌﾟ", "-", "ﾊﾞｰｼﾞｮﾝ情報"}));
        QVERIFY(entries.last()->menu() == nullptr);
        for (const char* name : {"mnuImport", "mnuExport", "mnuCheck"}) {
            QVERIFY2(action(name) != nullptr, name);
        }
    }

    // Each row names the action, the object name of the child window it opens and the caption
    // expected there.
    void childWindowsOpenOnceAndReloadAfterClosing_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("registration") << "mnu1"
                                      << "frmregist"
                                      << "当選数字登録 for Tevora";
        QTest::newRow("prediction") << "mnu2"
                                    << "frmexp"
                                    << "予想 by Tevora";
        QTest::newRow("statistics") << "mnu3"
                                    << "frmstatistics"
                                    << "統計 by Tevora";
        QTest::newRow("version") << "mnuhelp2"
                                 << "frmver"
                                 << "バージョン情報";
    }

    void childWindowsOpenOnceAndReloadAfterClosing() {
        QFETCH(QString, menu);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        action(menu.toUtf8())->trigger();
        QWidget* first = window_->childWindow(window);
        QVERIFY(first != nullptr);
        QCOMPARE(first->windowTitle(), caption);
        auto* frame = qobject_cast<QMdiSubWindow*>(first->parentWidget());
        QVERIFY(frame != nullptr);
        QVERIFY(!(frame->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes are what keep the border from being dragged.
        QCOMPARE(frame->minimumSize(), frame->maximumSize());

        action(menu.toUtf8())->trigger();
        // The same pointer shows that the open window was reused, not replaced by a new one.
        QCOMPARE(window_->childWindow(window), first);
        QCOMPARE(openCount(), 1);

        // QPointer turns null once the widget is destroyed. The check is retried, because the
        // frame is not deleted until the event loop runs again after close().
        QPointer<QWidget> closed = first;
        frame->close();
        QTRY_VERIFY(closed.isNull());
        // With the old window gone, the action has to build a new one instead of reaching for the
        // destroyed one.
        action(menu.toUtf8())->trigger();
        QVERIFY(window_->childWindow(window) != nullptr);
        QCOMPARE(openCount(), 1);
    }

    // The record window opens once like the others, but its border can be dragged.
    void recordWindowOpensOnceAndIsResizable() {
        bed_->writeHistory(test::sampleDrawings(40));
        action("mnurecord")->trigger();
        QWidget* record = window_->childWindow("frmrecord");
        QVERIFY(record != nullptr);
        QCOMPARE(record->windowTitle(), QString("成績 by Tevora"));
        auto* frame = qobject_cast<QMdiSubWindow*>(record->parentWidget());
        // Unlike the windows with a fixed size, this frame has room between its minimum and
        // maximum, but still no maximize button.
        QVERIFY(frame->minimumSize() != frame->maximumSize());
        QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
        action("mnurecord")->trigger();
        QCOMPARE(window_->childWindow("frmrecord"), record);
        QCOMPARE(openCount(), 1);
        frame->resize(frame->size() + QSize(40, 30));
        QCOMPARE(frame->width(), record->parentWidget()->width());
    }

    void placesPredictionAndStatisticsWhereTheyBelong() {
        action("mnu2")->trigger();
        action("mnu3")->trigger();
        QCOMPARE(window_->childWindow("frmexp")->parentWidget()->pos(), QPoint(83, 171));
        // At (367, 101) the statistics window would hang below the client area: it moves up
        // just enough to show whole.
        const QWidget* statistics = window_->childWindow("frmstatistics")->parentWidget();
        const QRect client = window_->mdiArea()->viewport()->rect();
        QCOMPARE(statistics->x(), 367);
        QVERIFY(statistics->y() < 101);
        // Touching the bottom edge exactly shows that the window moved up by no more than was
        // needed.
        QCOMPARE(statistics->geometry().bottom(), client.bottom());
    }

    // A main window made too small for a child window opens it at the area's top left corner,
    // and the area scrolls to the rest of it.
    void childWindowTooLargeForTheClientAreaOpensAtItsCornerAndScrolls() {
        window_->resize(300, 200);
        // Waits until the layout has followed the resize, since the child window is placed by the
        // size of the area.
        QTRY_COMPARE(window_->mdiArea()->viewport()->height() < 200, true);
        action("mnu3")->trigger();
        QCOMPARE(window_->childWindow("frmstatistics")->parentWidget()->pos(), QPoint(0, 0));
        QTRY_VERIFY(window_->mdiArea()->verticalScrollBar()->isVisible());
        QVERIFY(window_->mdiArea()->horizontalScrollBar()->isVisible());
    }

    void tileWithNothingOpenChangesNothingAndTilesWithoutOverlap() {
        // With no child window open, tiling must simply do nothing.
        action("mnuTile")->trigger();
        QCOMPARE(openCount(), 0);
        action("mnu1")->trigger();
        action("mnuhelp2")->trigger();
        action("mnuTile")->trigger();
        const auto frames = window_->mdiArea()->subWindowList();
        QVERIFY(!frames[0]->geometry().intersects(frames[1]->geometry()));
        action("mnuCscade")->trigger();
        // Cascading after tiling must separate the corners of the windows, so that no frame lies
        // exactly over the other.
        QVERIFY(frames[0]->pos() != frames[1]->pos());
    }

    void tileLaysTheResizableWindowsOutWithTheOthers() {
        // Large enough for five windows side by side and below each other.
        window_->resize(1366, 740);
        for (const char* menu : {"mnu1", "mnu2", "mnuanalysis", "mnurecord", "mnutickets"}) {
            action(menu)->trigger();
        }
        action("mnuTile")->trigger();
        const auto frames = window_->mdiArea()->subWindowList();
        QCOMPARE(frames.size(), 5);
        // Starting j at i + 1 compares each pair once, 10 pairs for five windows. Positions below
        // 0 are ruled out because the area could not show them without scrolling back.
        for (qsizetype i = 0; i < frames.size(); ++i) {
            QVERIFY(frames[i]->pos().x() >= 0 && frames[i]->pos().y() >= 0);
            for (qsizetype j = i + 1; j < frames.size(); ++j) {
                QVERIFY2(!frames[i]->geometry().intersects(frames[j]->geometry()),
                         qPrintable(frames[i]->widget()->objectName() + " / " +
                                    frames[j]->widget()->objectName()));
            }
        }
        QVERIFY(test::saveScreenshot(window_, "tiled.png"));
    }

    // Every window tiled on a small screen is reached: the area scrolls to it, and choosing it
    // from the menu brings it into view.
    void aWindowChosenFromTheMenuAfterTilingShows() {
        window_->resize(1280, 800);
        const char* const menus[] = {"mnu1",        "mnu2",      "mnu3",
                                     "mnuanalysis", "mnurecord", "mnutickets"};
        for (const char* menu : menus) {
            action(menu)->trigger();
        }
        action("mnuTile")->trigger();
        // Child frames are placed in the viewport's coordinates and shift when the area scrolls,
        // so a frame within this rectangle is in view.
        const QRect room = window_->mdiArea()->viewport()->rect();
        for (const char* menu : menus) {
            // The window is open already, so this trigger activates it and scrolls to it.
            action(menu)->trigger();
            QMdiSubWindow* frame = window_->mdiArea()->activeSubWindow();
            const QRect at = frame->geometry();
            // The top left corner must be in view. The bottom right corner must be too, unless the
            // frame is wider or higher than the view and cannot fit.
            QVERIFY2(room.contains(at.topLeft()) &&
                         (room.contains(at.bottomRight()) || at.width() > room.width() ||
                          at.height() > room.height()),
                     qPrintable(QString(menu) + " at " + QString::number(at.x()) + "," +
                                QString::number(at.y())));
        }
        QVERIFY(test::saveScreenshot(window_, "tiled_small_screen.png"));
    }

    // A window opened from the menu starts at its first control, so that Tab goes on from it.
    void everyWindowOpensOnItsFirstControl() {
        // Pairs each menu action with the object name of the control that should hold the focus
        // once the window is open.
        const struct {
            const char* menu;
            const char* control;
        } cases[] = {{"mnu1", "txtkai"},         {"mnu2", "txtkai"},
                     {"mnuanalysis", "cmbgame"}, {"mnurecord", "txtkai0"},
                     {"mnutickets", "cmbgame"},  {"mnuplan", "cmbgame"}};
        for (const auto& c : cases) {
            action(c.menu)->trigger();
            // Focus may arrive only after the window has been activated, so the test waits until
            // some widget has it.
            QTRY_VERIFY(QApplication::focusWidget() != nullptr);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(c.control));
        }
    }

    // At the size it opens at, the main window has no room to share: the resizable windows keep
    // the size at which nothing in them clips, and the area scrolls to them.
    void tileNeverMakesAResizableWindowSmallerThanItOpened() {
        std::vector<std::pair<QMdiSubWindow*, QSize>> opened;
        for (const char* menu : {"mnu1", "mnuanalysis", "mnurecord", "mnutickets"}) {
            action(menu)->trigger();
            // The window just opened is the active one, which gives its frame without knowing its
            // object name.
            QMdiSubWindow* frame = window_->mdiArea()->activeSubWindow();
            // Registration has a fixed size and is passed over, which leaves three of the four
            // windows.
            if (frame->minimumSize() != frame->maximumSize()) {
                opened.emplace_back(frame, frame->size());
            }
        }
        QCOMPARE(opened.size(), std::size_t{3});
        action("mnuTile")->trigger();
        for (const auto& [frame, size] : opened) {
            // Tiling may enlarge a window but must not go below the size it opened with, in width
            // or in height.
            QVERIFY2(frame->width() >= size.width() && frame->height() >= size.height(),
                     qPrintable(frame->widget()->objectName()));
        }
        const auto frames = window_->mdiArea()->subWindowList();
        for (qsizetype i = 0; i < frames.size(); ++i) {
            for (qsizetype j = i + 1; j < frames.size(); ++j) {
                QVERIFY(!frames[i]->geometry().intersects(frames[j]->geometry()));
            }
        }
    }

    void versionWindowShowsItsTexts() {
        action("mnuhelp2")->trigger();
        QWidget* version = window_->childWindow("frmver");
        QCOMPARE(version->size(), QSize(347, 168));
        QStringList texts;
        for (QLabel* label : version->findChildren<QLabel*>()) {
            texts << label->text();
        }
        for (const char* text : {"数字選択式宝くじ", "ナンバーズ当選数字予想",
                                 "一万分の一に挑戦 !!", "Tevora", "Ver.2.01"}) {
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        }
        auto* shadow = version->findChild<QLabel*>("lblShadow");
        auto* name = version->findChild<QLabel*>("lblName");
        // The shadow is the same kind of label set 2 pixels to the right of the name and 4 below
        // it.
        QCOMPARE(shadow->pos() - name->pos(), QPoint(2, 4));
        QImage image = version->grab().toImage();
        // A point near the corner, clear of the labels, gives the background colour.
        QCOMPARE(image.pixelColor(2, 2), QColor(255, 255, 192));
    }

    void helpNamesTheMissingFileAndShowsAPresentOne() {
        action("mnuhelp1")->trigger();
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].title, std::string("注意"));
        // The notice names the file that is missing from the data folder.
        QVERIFY(bed_->messages.notices[0].text.find("Tevora.hlp") != std::string::npos);

        std::ofstream(bed_->folder.file("Tevora.hlp")) << "<h1>目次</h1><p>ようこそ</p>";
        // The same action is used once the file exists: it has to look for the file again each
        // time, not remember that it was missing.
        action("mnuhelp1")->trigger();
        auto* viewer = window_->findChild<QTextBrowser*>("helpViewer");
        QVERIFY(viewer != nullptr && viewer->isVisible());
        QVERIFY(viewer->toPlainText().contains(QString::fromUtf8("目次")));
        // The count is still 1, so showing the help added no second notice.
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
    }

    // With TEVORA_SCREENSHOTS set to a folder, saves the main window with every child open.
    void screenshotWhenAsked() {
        const QString dir = test::screenshotFolder();
        if (dir.isEmpty()) {
            // Skips the test, so an ordinary run writes no pictures.
            QSKIP("TEVORA_SCREENSHOTS not set");
        }
        bed_->writeHistory(test::sampleDrawings(100));
        for (const char* menu : {"mnu1", "mnu2", "mnu3", "mnuhelp2"}) {
            action(menu)->trigger();
        }
        // Each child window is saved on its own first, then the main window with all four in it.
        for (const char* name : {"frmregist", "frmexp", "frmstatistics", "frmver"}) {
            window_->childWindow(name)->grab().save(dir + "/" + name + ".png");
        }
        window_->grab().save(dir + "/MDITevora.png");
    }

    void exitSaysGoodLuckAndEndsEvenWithChildrenOpen() {
        action("mnu1")->trigger();
        action("mnu2")->trigger();
        action("mnuend")->trigger();
        // A single farewell, with no further notice from the two child windows that are still
        // open.
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].text, std::string("幸運をお祈りします。"));
        QCOMPARE(bed_->messages.notices[0].title, std::string("Tevora"));
        QCOMPARE(bed_->messages.notices[0].icon, NoticeIcon::Information);
        QVERIFY(!window_->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
