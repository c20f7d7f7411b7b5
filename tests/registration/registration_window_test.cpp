/*
 * Drives the registration window with simulated clicks and key presses, then checks what it shows,
 * which notices and questions it raises and which bytes end up in TEVORA.dat. Each test, and each
 * row of a data-driven test, starts from a new bed whose folder holds a history of 100 drawings. A
 * test may change that folder first, then calls open(), and only then reaches widgets by object
 * name, because the lookup helpers go through window_. The bed records notices and questions, so a
 * reply to a question has to be in place before the click that raises it.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "app/window_test_bed.h"
#include "registration/registration_window.h"
#include "store/draw_record.h"
#include "ui/look.h"

using namespace tevora;

// QtTest runs the private slots as tests: a slot ending in _data supplies the rows for the slot of
// the same name, and init() and cleanup() surround every row. The helpers stay outside the slots
// section so that they are not run as tests.
class RegistrationWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::WindowTestBed> bed_;
    // Set by open() and not deleted here; it is null until the first open().
    ui::RegistrationWindow* window_ = nullptr;
    std::vector<DrawRecord> records_;

    // Activates the window and waits for it, since keyboard focus, which many tests check, is
    // given only to widgets of the active window.
    void open() {
        window_ = bed_->open<ui::RegistrationWindow>();
        QApplication::setActiveWindow(window_);
        QVERIFY(QTest::qWaitForWindowActive(window_));
    }
    QLineEdit* box(const char* name) { return test::child<QLineEdit>(window_, name); }
    QLabel* label(const char* name) { return test::child<QLabel>(window_, name); }
    void click(const char* button) { test::click(window_, button); }
    // A real mouse click rather than setFocus(), so the window reacts as it does to a user. The
    // wait is needed because focus may arrive only once events have been processed. The click also
    // empties the entry boxes txtn3 and txtn4, so keys typed afterwards start from an empty box.
    void clickInto(const char* name) {
        QTest::mouseClick(box(name), Qt::LeftButton);
        QTRY_VERIFY(box(name)->hasFocus());
    }
    static QColor textColour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }
    // The colour an entry box must return to once its red mark is cleared.
    static QColor systemBase() { return QApplication::palette().color(QPalette::Base); }
    // Drawing numbers count from 1 while records_ counts from 0: drawing 100 is records_[99]. n
    // must not be 0, so callers handle the row value 0 before calling.
    QString digitsOf(int n, bool n3) const {
        const DrawRecord& r = records_[static_cast<std::size_t>(n - 1)];
        return QString::fromStdString(n3 ? n3DigitText(r) : n4DigitText(r));
    }

  private Q_SLOTS:
    // Runs once before the first test, so every window is built with the font substitutions
    // already installed.
    void initTestCase() { ui::installFontSubstitutions(); }

    void init() {
        bed_ = std::make_unique<test::WindowTestBed>();
        records_ = bed_->writeHistory(test::sampleDrawings(100));
    }

    void cleanup() { bed_.reset(); }

    void opensOnTheLastDrawingWithItsLayout() {
        open();
        QCOMPARE(window_->size(), QSize(211, 199));
        // The window opens on the last stored drawing, 100, not on the free number 101 after it.
        QCOMPARE(box("txtkai")->text(), QString("100"));
        QCOMPARE(box("txtn3")->text(), digitsOf(100, true));
        QCOMPARE(box("txtn4")->text(), digitsOf(100, false));
        QCOMPARE(box("txtn3")->maxLength(), 3);
        QCOMPARE(box("txtn4")->maxLength(), 4);
        QCOMPARE(textColour(label("Label1")), QColor(0, 0, 128));
        QCOMPARE(textColour(label("Label2")), QColor(0, 0, 128));
        QCOMPARE(window_->findChild<QGroupBox*>("Frame1")->title(), QString("抽選回数"));
        QCOMPARE(window_->findChild<QGroupBox*>("Frame2")->title(), QString("当選数字"));
        // The code boxes hold the codes of what the entry boxes show, out of sight.
        const DrawRecord& last = records_.back();
        // The box suffixes run against the array index: txth33 shows n3Code[0], while txth41 shows
        // n4Code[3], the last of the four.
        QCOMPARE(box("txth33")->text(), QString::number(last.n3Code[0]));
        QCOMPARE(box("txth41")->text(), QString::number(last.n4Code[3]));
        // The box exists as a child widget but lies below the bottom edge, at 199 or lower, so it
        // is never seen.
        QVERIFY(box("txth41")->geometry().top() >= window_->height());
        QVERIFY(bed_->messages.notices.empty());
    }

    void browseButtonsStepAndWrap_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("drawing");  // 0: the drawing after the last
        QTest::addColumn<QString>("kai");
        // With 100 drawings the buttons move through 1 to 101, where 101 is the empty place after
        // the last. A step past either end lands on the opposite end instead of keeping the
        // remainder.
        QTest::newRow("> at the last") << "100"
                                       << "cmdup" << 0 << "101";
        QTest::newRow("> after the last") << "101"
                                          << "cmdup" << 1 << "1";
        QTest::newRow("< at 1") << "1"
                                << "cmddwn" << 0 << "101";
        // 5 - 10 is below 1, so the result is 101 and not a number counted back from the end.
        QTest::newRow("<< at 5") << "5"
                                 << "cmdfdwn" << 0 << "101";
        QTest::newRow("<< after the last") << "101"
                                           << "cmdfdwn" << 91 << "91";
        // 91 + 10 is exactly 101, still a valid place; the next row's 95 + 10 = 105 is past it and
        // goes to 1.
        QTest::newRow(">> at 91") << "91"
                                  << "cmdfup" << 0 << "101";
        QTest::newRow(">> at 95") << "95"
                                  << "cmdfup" << 1 << "1";
        // A typed number far outside the range is not stepped to 19999; it is brought back to 101.
        QTest::newRow("beyond the slots") << "20000"
                                          << "cmddwn" << 0 << "101";
    }

    void browseButtonsStepAndWrap() {
        QFETCH(QString, start);
        QFETCH(QString, button);
        QFETCH(int, drawing);
        QFETCH(QString, kai);
        open();
        box("txtkai")->setText(start);
        click(button.toUtf8());
        QCOMPARE(box("txtkai")->text(), kai);
        QCOMPARE(box("txtn3")->text(), drawing == 0 ? QString("***") : digitsOf(drawing, true));
        QCOMPARE(box("txtn4")->text(), drawing == 0 ? QString("****") : digitsOf(drawing, false));
        QVERIFY(box("txtkai")->hasFocus());
        // "***" leaves the entered digits and their codes at 0.
        if (drawing == 0) {
            QCOMPARE(box("txth32")->text(), QString("0"));
            QCOMPARE(bed_->state->entryN4Digit, (std::array<int16_t, 4>{}));
        }
    }

    void focusColoursFollowTheEntryBoxes() {
        open();
        box("txtn3")->setText("123");
        clickInto("txtn3");
        QCOMPARE(box("txtn3")->text(), QString());
        QCOMPARE(box("txth33")->text(), QString("0"));
        QCOMPARE(textColour(label("Label1")), QColor(255, 0, 0));
        QCOMPARE(textColour(label("Label2")), QColor(0, 0, 128));

        clickInto("txtn4");
        QCOMPARE(textColour(label("Label1")), QColor(0, 0, 128));
        QCOMPARE(textColour(label("Label2")), QColor(0, 128, 0));
        QCOMPARE(box("txtn4")->text(), QString());

        // A browse button takes the focus away from txtn4, so its label must return to navy.
        click("cmdup");
        QCOMPARE(textColour(label("Label2")), QColor(0, 0, 128));
    }

    void typingKeepsTheCodeBoxesCurrent() {
        open();
        clickInto("txtn4");
        // The fifth key is dropped by the box's maximum length of 4, leaving 1234.
        QTest::keyClicks(box("txtn4"), "12345");
        QCOMPARE(box("txtn4")->text(), QString("1234"));
        QCOMPARE(box("txth44")->text(), QString("3"));
        QCOMPARE(box("txth43")->text(), QString("8"));
        QCOMPARE(box("txth42")->text(), QString("1"));
        QCOMPARE(box("txth41")->text(), QString("4"));
        QCOMPARE(bed_->state->entryN4Digit, (std::array<int16_t, 4>{1, 2, 3, 4}));
        // Removing the fourth digit sets its code box, txth41, back to 0, so no code outlives its
        // digit.
        QTest::keyClick(box("txtn4"), Qt::Key_Backspace);
        QCOMPARE(box("txth41")->text(), QString("0"));
    }

    void refusedRegistrationIsMarkedRedUntilABrowseButton_data() {
        QTest::addColumn<QString>("kai");
        QTest::addColumn<QString>("n3");
        QTest::addColumn<QString>("n4");
        QTest::addColumn<QString>("marked");
        // The button differs between rows so that clearing the mark is checked for cmdup, cmdfdwn
        // and cmddwn.
        QTest::addColumn<QString>("button");
        QTest::newRow("short N3") << "101"
                                  << "12"
                                  << "4567"
                                  << "txtn3"
                                  << "cmdup";
        QTest::newRow("letter in N4") << "101"
                                      << "123"
                                      << "12a4"
                                      << "txtn4"
                                      << "cmdfdwn";
        QTest::newRow("drawing box 0") << "0"
                                       << "123"
                                       << "4567"
                                       << "txtkai"
                                       << "cmddwn";
    }

    void refusedRegistrationIsMarkedRedUntilABrowseButton() {
        QFETCH(QString, kai);
        QFETCH(QString, n3);
        QFETCH(QString, n4);
        QFETCH(QString, marked);
        QFETCH(QString, button);
        open();
        // Read before the click so that the comparison below shows a refusal leaves the file
        // untouched byte for byte.
        const auto before = test::readBytes(bed_->folder.file("TEVORA.dat"));
        box("txtkai")->setText(kai);
        box("txtn3")->setText(n3);
        box("txtn4")->setText(n4);
        click("cmdok");
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].title, std::string("注意"));
        QCOMPARE(ui::backgroundOf(box(marked.toUtf8())), QColor(255, 0, 0));
        QCOMPARE(test::readBytes(bed_->folder.file("TEVORA.dat")), before);

        click(button.toUtf8());
        QCOMPARE(ui::backgroundOf(box(marked.toUtf8())), systemBase());
    }

    void focusClearsTheRedOfAnEntryBox() {
        open();
        // One digit is too short for N3, so cmdok refuses and marks the box; here focus, not a
        // browse button, removes the mark.
        box("txtn3")->setText("1");
        click("cmdok");
        QCOMPARE(ui::backgroundOf(box("txtn3")), QColor(255, 0, 0));
        clickInto("txtn3");
        QCOMPARE(ui::backgroundOf(box("txtn3")), systemBase());
    }

    void registersTheTypedDrawing() {
        open();
        click("cmdup");
        QCOMPARE(box("txtkai")->text(), QString("101"));
        clickInto("txtn3");
        QTest::keyClicks(box("txtn3"), "505");
        clickInto("txtn4");
        QTest::keyClicks(box("txtn4"), "1234");
        click("cmdok");

        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0],
                 (Notice{NoticeIcon::None, "登録", "当選数字を登録しました。"}));
        // The expected record is built from the same 100 drawings plus the typed one,
        // independently of the window.
        auto drawings = test::sampleDrawings(100);
        drawings.push_back("505 1234");
        const auto expected = test::historyFrom(drawings);
        const auto bytes = test::readBytes(bed_->folder.file("TEVORA.dat"));
        // Each record takes 73 bytes, so 101 drawings make 7373. This check comes first because a
        // failure ends the test before bytes.end() - 73 is formed on a file that is too short.
        QCOMPARE(bytes.size(), std::size_t{101 * 73});
        const DrawRecordBytes last = encodeDrawRecord(expected.back());
        QVERIFY(std::equal(last.begin(), last.end(), bytes.end() - 73));
        // The window keeps showing what was entered.
        QCOMPARE(box("txtn3")->text(), QString("505"));
        QCOMPARE(box("txtkai")->text(), QString("101"));
    }

    void aGapOrAReplacementIsRegisteredOnlyAfterYes_data() {
        QTest::addColumn<QString>("kai");
        QTest::addColumn<QString>("n3");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("answer");
        // The last stored drawing is 100, so registering 105 leaves 101 to 104 empty, and the
        // question must name exactly that span.
        const QString gap = "第101〜104回が未登録です。第105回を登録しますか？";
        const QString replace =
            QString("第50回の当選数字を %1 / %2 から 505 / 1234 に置き換えますか？")
                .arg(digitsOf(50, true), digitsOf(50, false));
        QTest::newRow("gap, いいえ") << "105"
                                     << "505" << gap << false;
        QTest::newRow("gap, はい") << "105"
                                   << "505" << gap << true;
        QTest::newRow("replacement, いいえ") << "50"
                                             << "505" << replace << false;
        QTest::newRow("replacement, はい") << "50"
                                           << "505" << replace << true;
    }

    void aGapOrAReplacementIsRegisteredOnlyAfterYes() {
        QFETCH(QString, kai);
        QFETCH(QString, n3);
        QFETCH(QString, question);
        QFETCH(bool, answer);
        open();
        const auto before = test::readBytes(bed_->folder.file("TEVORA.dat"));
        box("txtkai")->setText(kai);
        clickInto("txtn3");
        QTest::keyClicks(box("txtn3"), n3);
        clickInto("txtn4");
        QTest::keyClicks(box("txtn4"), "1234");
        // Set before cmdok, because the question is asked and answered while the click is being
        // handled.
        bed_->messages.answers = {answer};
        click("cmdok");

        QCOMPARE(bed_->messages.questions.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(bed_->messages.questions[0].text), question);
        const auto after = test::readBytes(bed_->folder.file("TEVORA.dat"));
        if (answer) {
            QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
            QCOMPARE(bed_->messages.notices[0].text, std::string("当選数字を登録しました。"));
            QVERIFY(after != before);
        } else {
            // After a no there is neither a success notice nor any change to the file.
            QVERIFY(bed_->messages.notices.empty());
            QVERIFY(after == before);
        }
    }

    void theNextDrawingIsRegisteredWithoutAQuestion() {
        open();
        // 101 directly follows the last drawing, so there is no gap to confirm and no stored
        // result to replace.
        click("cmdup");
        clickInto("txtn3");
        QTest::keyClicks(box("txtn3"), "123");
        clickInto("txtn4");
        QTest::keyClicks(box("txtn4"), "4567");
        click("cmdok");
        QVERIFY(bed_->messages.questions.empty());
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
    }

    void numberBoxesAskForHalfWidthDigits() {
        open();
        for (const char* name : {"txtkai", "txtn3", "txtn4"}) {
            QVERIFY2(box(name)->inputMethodHints().testFlag(Qt::ImhDigitsOnly), name);
        }
    }

    void closeButtonClosesTheWindow() {
        open();
        click("cmdend");
        // Reads window_ after the close, so it relies on closing to hide the window rather than
        // destroy it.
        QVERIFY(!window_->isVisible());
    }

    void historyFileThatCannotBeOpenedIsNamedOnOpening() {
        // A folder under the file's name makes opening fail although the path exists. The file has
        // to go first, since a directory cannot be created over it, and both steps precede open()
        // because the history is read as the window opens.
        std::filesystem::remove(bed_->folder.file("TEVORA.dat"));
        std::filesystem::create_directory(bed_->folder.file("TEVORA.dat"));
        open();
        QCOMPARE(bed_->messages.notices.size(), std::size_t{1});
        QCOMPARE(bed_->messages.notices[0].title, std::string("注意"));
        QVERIFY(bed_->messages.notices[0].text.find("TEVORA.dat") != std::string::npos);
        QCOMPARE(box("txtkai")->text(), QString());
    }

    // With TEVORA_SCREENSHOTS set to a folder, saves the window after a refused registration.
    void screenshotWhenAsked() {
        const QString dir = test::screenshotFolder();
        if (dir.isEmpty()) {
            QSKIP("TEVORA_SCREENSHOTS not set");
        }
        open();
        window_->grab().save(dir + "/frmregist-open.png");
        // Two digits are too few for N3, so cmdok leaves the red mark that the second picture
        // shows.
        clickInto("txtn3");
        QTest::keyClicks(box("txtn3"), "12");
        click("cmdok");
        window_->grab().save(dir + "/frmregist-refused.png");
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(RegistrationWindowTest)
#include "registration_window_test.moc"
