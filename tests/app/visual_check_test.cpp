// Opens every child window through the main window's menu and checks that its controls sit
// where the window's design puts them, that they fit, and that their texts are not cut off.
// With TEVORA_SCREENSHOTS set to a folder, keeps images of the windows there; with
// TEVORA_VISUAL_HISTORY naming a TEVORA.dat, repeats the checks with that history as well.
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QtTest>
#include <filesystem>
#include <vector>

#include "app/main_window.h"
#include "app/window_test_bed.h"
#include "ui/look.h"

using namespace tevora;

namespace {

// A pixel is 15 twips at 96 dpi (1440 twips to the inch), so a design width of 3165 twips stands
// for 211 px.
constexpr int kTwipsPerPixel = 15;
// Inclusive: a control may be off by exactly two pixels, 30 twips, and still pass.
constexpr int kTolerancePixels = 2;
// Stands for a width or height that off() must not compare. It differs from 0, which is a real
// size here: the lines have a design height of 0 and are checked against it.
constexpr int kAnySize = -1;  // sized to its text

// Where a control belongs, in twips from the top left of its parent (window or frame).
struct Placement {
    // The Qt object name, which the lookups match exactly, index in parentheses included.
    QString name;
    int left;
    int top;
    int width;
    int height;
    // Must be the direct parent: the lookup does not search deeper, and geometry() is measured
    // from the direct parent's corner, as left and top are.
    QString parent;
};

// One window's expected layout. The menu field is the object name of the main window's action that
// opens it; name is used both to fetch the child window and as the parent of its top-level
// controls.
struct WindowDesign {
    const char* menu;
    const char* name;
    int width;  // client area, twips
    int height;
    std::vector<Placement> controls;
    // Searched at any depth, so a name here needs no parent. Naming a control here checks only
    // that it exists and is out of sight; its exact place is checked only if it is also in
    // controls.
    std::vector<QString> hidden;  // work controls that must lie outside the visible area
};

// Builds the object name of one member of a numbered group: indexed("lbly", 6) gives "lbly(6)".
QString indexed(const char* name, int index) {
    return QString("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

WindowDesign registrationDesign() {
    WindowDesign w{"mnu1", "frmregist", 3165, 2985, {}, {}};
    // The txth controls start at 3120 twips, 208 px down, while the client area ends at 2985
    // twips, 199 px. They are therefore placed and out of sight at once, which is why they appear
    // in both lists.
    w.controls = {
        {"Frame1", 60, 60, 3045, 885, "frmregist"},
        {"cmdfdwn", 90, 300, 555, 435, "Frame1"},
        {"cmddwn", 660, 300, 435, 435, "Frame1"},
        {"txtkai", 1110, 300, 855, 450, "Frame1"},
        {"cmdup", 1980, 300, 435, 435, "Frame1"},
        {"cmdfup", 2430, 300, 555, 435, "Frame1"},
        {"Frame2", 60, 990, 3045, 1395, "frmregist"},
        {"Label1", 300, 420, 1155, 255, "Frame2"},
        {"txtn3", 300, 720, 1035, 450, "Frame2"},
        {"Label2", 1680, 420, 1095, 255, "Frame2"},
        {"txtn4", 1680, 720, 1035, 450, "Frame2"},
        {"cmdok", 180, 2460, 1245, 465, "frmregist"},
        {"cmdend", 1680, 2460, 1275, 465, "frmregist"},
        {"txth33", 90, 3120, 300, 450, "frmregist"},
        {"txth32", 570, 3120, 300, 450, "frmregist"},
        {"txth31", 1050, 3120, 300, 450, "frmregist"},
        {"txth44", 90, 3630, 300, 450, "frmregist"},
        {"txth43", 570, 3630, 300, 450, "frmregist"},
        {"txth42", 1050, 3630, 300, 450, "frmregist"},
        {"txth41", 1530, 3630, 300, 450, "frmregist"},
    };
    w.hidden = {"txth33", "txth32", "txth31", "txth44", "txth43", "txth42", "txth41"};
    return w;
}

WindowDesign predictionDesign() {
    WindowDesign w{"mnu2", "frmexp", 6120, 5685, {}, {}};
    w.controls = {
        {"frakai", 0, 30, 3135, 885, "frmexp"},
        {"cmdfdwn", 120, 300, 525, 435, "frakai"},
        {"cmddwn", 720, 300, 435, 435, "frakai"},
        {"txtkai", 1200, 300, 705, 450, "frakai"},
        {"cmdup", 1980, 300, 435, 435, "frakai"},
        {"cmdfup", 2460, 300, 555, 435, "frakai"},
        {"cmdexp", 3360, 60, 1395, 435, "frmexp"},
        {"cmdprt", 3360, 540, 1395, 435, "frmexp"},
        {"frakekka", 0, 960, 6105, 885, "frmexp"},
        {"lblgame3", 240, 360, 1515, 315, "frakekka"},
        {"lbln3", 1860, 300, 1020, 375, "frakekka"},
        {"lblgame4", 3240, 360, 1515, 315, "frakekka"},
        {"lbln4", 4860, 300, 1020, 390, "frakekka"},
        {"fray31", 0, 1860, 3045, 1605, "frmexp"},
        {"fray32", 3060, 1860, 3045, 1605, "frmexp"},
        {"fray41", 0, 3480, 3045, 2175, "frmexp"},
        {"fray42", 3060, 3480, 3045, 2175, "frmexp"},
        {"cmdy31", 240, 300, 1065, 405, "fray31"},
        {"cmdy32", 240, 300, 1125, 405, "fray32"},
        {"cmdy41", 240, 300, 1065, 405, "fray41"},
        {"cmdy42", 240, 300, 1065, 405, "fray42"},
        {"lblway31", 1440, 510, 1395, 225, "fray31"},
        {"lblway32", 1500, 510, 1395, 225, "fray32"},
        {"lblway41", 1440, 510, 1395, 225, "fray41"},
        {"lblway42", 1440, 510, 1395, 225, "fray42"},
    };
    // Row tops shared by the four result frames. fray41 and fray42 use all four, the lower frames'
    // last row ending at 1680 + 300 = 1980 of 2175 twips; fray31 and fray32 use only the first
    // two.
    const int tops[] = {780, 1080, 1380, 1680};
    for (int i = 0; i < 4; ++i) {
        w.controls.push_back({indexed("lbly", i), 360, tops[i], 2535, 300, "fray41"});
        w.controls.push_back({indexed("lbly", 6 + i), 360, tops[i], 2535, 300, "fray42"});
    }
    // The lbly numbers run on from frame to frame: 0 to 3 in fray41, 4 and 5 in fray31, 6 to 9 in
    // fray42, 10 and 11 in fray32. A wrong offset would look for a label in a frame that does not
    // hold it.
    for (int i = 0; i < 2; ++i) {
        w.controls.push_back({indexed("lbly", 4 + i), 360, tops[i], 2535, 300, "fray31"});
        w.controls.push_back({indexed("lbly", 10 + i), 360, tops[i], 2535, 300, "fray32"});
    }
    // These have no entry in controls, so their position is free as long as it is outside the
    // client area.
    for (const char* step : {"cmdyn414", "cmdyn413", "cmdyn412", "cmdyn411", "cmdyn313", "cmdyn312",
                             "cmdyn311", "cmd421", "cmd422", "cmd423", "cmd424", "cmd425", "cmd321",
                             "cmd322", "cmd323", "cmd324", "cmd325"}) {
        w.hidden.push_back(step);
    }
    // Five rows of two groups whose lengths differ: txtpr0(0) to txtpr4(10) makes 55 names,
    // txtj0(0) to txtj4(9) makes 50.
    for (int row = 0; row <= 4; ++row) {
        for (int e = 0; e <= 10; ++e) {
            w.hidden.push_back(QString("txtpr%1(%2)").arg(row).arg(e));
        }
        for (int e = 0; e <= 9; ++e) {
            w.hidden.push_back(QString("txtj%1(%2)").arg(row).arg(e));
        }
    }
    return w;
}

// The digit grid shared by "桁別出現回数" and "桁別出現順位".
void addColumnGrid(WindowDesign& w, const QString& frame, int columnFirst, int totalFirst) {
    // Both frames reuse the names lblhead(0) to lblhead(9) and lblrow(0) to lblrow(4), so only the
    // frame tells them apart. The digit cells and totals carry running numbers instead, which is
    // what columnFirst and totalFirst shift. The names run from lbl4 at the top to lbl1 at the
    // bottom.
    const char* const rows[] = {"lbl4", "lbl3", "lbl2", "lbl1"};
    for (int d = 0; d < 10; ++d) {
        const int left = 780 + 420 * d;
        w.controls.push_back({indexed("lblhead", d), left, 600, 420, 315, frame});
        for (int r = 0; r < 4; ++r) {
            // Rows are 300 twips apart but cells are 315 high, so neighbours share one pixel row.
            // For columnFirst 12, d = 3 and r = 1 this expects lbl3(15) at left 2040, top 1200.
            w.controls.push_back(
                {indexed(rows[r], columnFirst + d), left, 900 + 300 * r, 420, 315, frame});
        }
        w.controls.push_back({indexed("lbltotal", totalFirst + d), left, 2100, 420, 315, frame});
    }
    // The fifth row heading, at 900 + 4 * 300 = 2100, stands beside the totals.
    for (int r = 0; r < 5; ++r) {
        w.controls.push_back({indexed("lblrow", r), 300, 900 + 300 * r, 495, 315, frame});
    }
}

WindowDesign statisticsDesign() {
    WindowDesign w{"mnu3", "frmstatistics", 5325, 7530, {}, {}};
    const QString win = "frmstatistics";
    w.controls = {
        {"lbldai", 180, 180, kAnySize, kAnySize, win},
        {"txtkai0", 480, 120, 555, 360, win},
        {"lblkara", 1080, 180, kAnySize, kAnySize, win},
        {"txtkai1", 2160, 120, 555, 360, win},
        {"lblmade", 2760, 180, kAnySize, kAnySize, win},
        {"linrange", 60, 600, 5340, 0, win},
        {"lblnumbers", 180, 900, kAnySize, kAnySize, win},
        {"Label11", 1290, 720, kAnySize, kAnySize, win},
        {"cmdn4", 1860, 720, 1035, 435, win},
        {"cmdn3", 3000, 720, 1035, 435, win},
        {"cmdprt", 4140, 720, 1095, 435, win},
        {"lingame", 60, 1260, 5340, 0, win},
        {"frakaisu", 0, 1380, 5295, 2775, win},
        {"frakind", 0, 4200, 3315, 3315, win},
        {"frajuni", 5520, 1380, 5295, 2775, win},
        {"lblex(0)", 3420, 4440, kAnySize, kAnySize, win},
        {"linex(0)", 3360, 4860, 1860, 0, win},
        {"lblex(1)", 3420, 5160, kAnySize, kAnySize, win},
        {"lblex(2)", 3420, 5460, kAnySize, kAnySize, win},
        {"linex(1)", 3360, 5940, 1860, 0, win},
        {"lblex(3)", 3420, 6060, kAnySize, kAnySize, win},
        {"lblex(4)", 3420, 6360, kAnySize, kAnySize, win},
        {"lblex(5)", 3720, 6900, kAnySize, kAnySize, win},
        {"lblkindhead(0)", 300, 420, 555, 315, "frakind"},
        {"lblkindhead(1)", 840, 420, 555, 315, "frakind"},
    };
    // The first grid numbers its cells and totals from 0 to 9. The second takes cells 12 to 21 and
    // totals 11 to 20, so the two offsets are not equal.
    addColumnGrid(w, "frakaisu", 0, 0);
    addColumnGrid(w, "frajuni", 12, 11);
    const char* const oddEven[] = {"lblg4", "lblg3", "lblg2", "lblg1"};
    const char* const smallLarge[] = {"lbld4", "lbld3", "lbld2", "lbld1"};
    const int columnLeft[] = {1380, 1800, 2220, 2640};
    const int rowTop[] = {720, 1020, 1320, 1620, 1980, 2280, 2580, 2880};
    for (int c = 0; c < 4; ++c) {
        w.controls.push_back(
            {indexed("lblkindhead", 2 + c), columnLeft[c], 420, 420, 315, "frakind"});
    }
    // Eight rows, two heading labels each. The first four rows take their cells from oddEven, the
    // last four from smallLarge, and r % 4 restarts the index: r = 5, c = 1 gives lbld3(1) at left
    // 1800, top 2280, with headings lblkind(10) and lblkind(11).
    for (int r = 0; r < 8; ++r) {
        w.controls.push_back({indexed("lblkind", 2 * r), 300, rowTop[r], 555, 315, "frakind"});
        w.controls.push_back({indexed("lblkind", 2 * r + 1), 840, rowTop[r], 555, 315, "frakind"});
        for (int c = 0; c < 4; ++c) {
            w.controls.push_back({indexed(r < 4 ? oddEven[c] : smallLarge[c], r % 4), columnLeft[c],
                                  rowTop[r], 420, 315, "frakind"});
        }
    }
    // The frame starts at 5520 twips, right of the 5325 wide client area. Naming the frame is
    // enough, because Qt clips child widgets to their parent.
    w.hidden = {"frajuni"};
    return w;
}

WindowDesign versionDesign() {
    // The hidden list stays empty, so the test of work controls merely opens this window.
    WindowDesign w{"mnuhelp2", "frmver", 5205, 2520, {}, {}};
    w.controls = {
        {"lblTitle1", 240, 120, 2385, 315, "frmver"},
        {"lblTitle2", 210, 420, 2955, 315, "frmver"},
        {"shpFrame", 120, 900, 4935, 1215, "frmver"},
        {"lblChallenge", 1080, 1020, 3015, 285, "frmver"},
        {"lblName", 210, 1260, 2595, 735, "frmver"},
        {"lblShadow", 240, 1320, 2550, 720, "frmver"},
        {"lblVersion", 3300, 1680, 1635, 375, "frmver"},
    };
    return w;
}

// The windows in the order in which the tests open them. A design added here is taken up by all
// four tests, and none of them closes a window before opening the next.
std::vector<WindowDesign> designs() {
    return {registrationDesign(), predictionDesign(), statisticsDesign(), versionDesign()};
}

// Twips off by more than the tolerance; an unspecified size is not compared.
bool off(int pixels, int twips) {
    // Compares in twips, so no division rounds the design value. For a design of 3165 twips, 209
    // px is 3135, off by 30, and passes; 208 px is 3120, off by 45, and fails.
    return twips != kAnySize &&
           std::abs(pixels * kTwipsPerPixel - twips) > kTolerancePixels * kTwipsPerPixel;
}

// The measured values are in pixels and the designed ones in twips, so divide the latter by 15 to
// compare them. A size left open prints as -1.
QString describe(const Placement& p, const QRect& r) {
    return QString("%1 in %2: at (%3, %4) %5 x %6 px, designed (%7, %8) %9 x %10 twips")
        .arg(p.name, p.parent)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(p.left)
        .arg(p.top)
        .arg(p.width)
        .arg(p.height);
}

// The text a control shows, if it is one whose text must fit.
QString shownText(const QWidget* widget) {
    // A wrapping label yields an empty text because its full text need not fit on one line;
    // cutOffTexts measures its height in a separate loop.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->wordWrap() ? QString() : label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(widget)) {
        return box->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
        return frame->title();
    }
    // Other widgets give an empty text, which cutOffTexts takes as nothing to check.
    return {};
}

// The room a control gives its text, in pixels, and how it aligns the text vertically.
struct TextRoom {
    QSize size;
    // Only the vertical flags; cutOff treats anything but top or bottom as centred.
    Qt::Alignment vertical;
};

TextRoom textRoom(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // The label's margin lies inside its contents rectangle and applies on both sides, hence
        // twice in each direction.
        const int margin = label->margin();
        return {label->contentsRect().size() - QSize(2 * margin, 2 * margin),
                label->alignment() & Qt::AlignVertical_Mask};
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(widget)) {
        // What a line edit shows inside its frame and margins.
        const QMargins margins = box->textMargins();
        return {box->contentsRect().marginsRemoved(margins).size() - QSize(4, 0), Qt::AlignVCenter};
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
        // The caption stands a little in from the left line and must leave the right one.
        QStyleOptionGroupBox option;
        // The style works out the caption's place from this option alone, so font, size, title and
        // the wanted parts must be filled in before subControlRect is asked.
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, frame);
        // The width runs from the caption's left edge to 4 px short of the frame's right edge: a
        // frame 203 px wide with its caption at x = 8 leaves 203 - 8 - 4 = 191 px. The height is
        // the caption's own, not the frame's.
        return {QSize(frame->width() - caption.left() - 4, caption.height()), Qt::AlignTop};
    }
    // A button's label may use all but its bevel.
    return {widget->rect().size() - QSize(4, 4), Qt::AlignVCenter};
}

// The rows a text inks, from the top of its line, as drawn (the fonts' own bounding boxes
// are a pixel or two off for the substitute faces); first > last for a text of spaces. Faint
// antialiasing does not count.
std::pair<int, int> inkRows(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    // Empty border around the line, so that ink reaching beyond the font's stated height still
    // lands in the image and is counted.
    constexpr int kMargin = 20;
    QImage image(metrics.horizontalAdvance(text) + 2 * kMargin, metrics.height() + 2 * kMargin,
                 QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without this the alpha test below would read leftovers
    // as ink.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText with a point takes the baseline. Adding the ascent puts the top of the line at row
    // kMargin, the zero from which the result is counted.
    painter.drawText(QPointF(kMargin, kMargin + QFontMetricsF(font).ascent()), text);
    // The painter must let go of the image before its pixels are read.
    painter.end();
    // With no ink found these stay at 20 and 19, so the result is (0, -1), the first > last that
    // marks a blank text.
    int first = kMargin;
    int last = kMargin - 1;
    bool inked = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Black on transparent leaves the coverage in the alpha channel, so above 96 of 255
            // counts as ink. One such pixel settles the row, hence the break.
            if (qAlpha(row[x]) > 96) {
                first = inked ? first : y;
                last = y;
                inked = true;
                break;
            }
        }
    }
    // Ink in image rows 24 to 33 gives (4, 13). A negative first row means ink above the top of
    // the line.
    return {first - kMargin, last - kMargin};
}

// Why the text does not fit its control, or an empty text when it does.
QString cutOff(const QWidget* control, const QString& text) {
    const QFontMetricsF metrics(control->font());
    const TextRoom room = textRoom(control);
    const qreal width = metrics.horizontalAdvance(text);
    const qreal height = room.size.height();
    // May be negative when the line is taller than its room, which is no fault as long as the ink
    // fits. With a room of 20 px and a line of 24, the line starts at -2; ink rows 4 to 19 then
    // span 2 to 18, and the text passes.
    qreal lineTop = (height - metrics.height()) / 2;
    if (room.vertical & Qt::AlignTop) {
        lineTop = 0;
    } else if (room.vertical & Qt::AlignBottom) {
        lineTop = height - metrics.height();
    }
    const auto [first, last] = inkRows(control->font(), text);
    if (first > last) {
        return {};  // only spaces
    }
    const qreal inkTop = lineTop + first;
    // The last row is an index, so its lower edge is one further down.
    const qreal inkBottom = lineTop + last + 1;
    // The width must fit exactly, while the height allows less than half a pixel at either end,
    // since centring can put the line on a half pixel.
    if (width <= room.size.width() && inkTop > -0.5 && inkBottom < height + 0.5) {
        return {};
    }
    return QString("\"%1\" needs %2 px across, has %3; its ink spans %4 to %5 of %6 px")
        .arg(text)
        .arg(width)
        .arg(room.size.width())
        .arg(inkTop)
        .arg(inkBottom)
        .arg(height);
}

}  // namespace

// QtTest runs initTestCase once, then init, the test and cleanup for each test function, and for
// each data row where there are rows. A test calls openMain first, then open for each design. It
// gathers faults in a list and verifies the list at the end, so one run reports all it found.
class VisualCheckTest : public QObject {
    Q_OBJECT

  private:
    // Replaced by init before each test and dropped by cleanup.
    std::unique_ptr<test::WindowTestBed> bed_;
    // Set only by openMain and not cleared by cleanup, so a test must call openMain before it uses
    // open or this pointer.
    ui::MainWindow* window_ = nullptr;

    // QVERIFY returns from this helper only. If the window is not exposed in time, the failure is
    // recorded but the calling test carries on.
    void openMain() {
        window_ = bed_->open<ui::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    // Goes the way a user does, through the menu action, then fetches the child by name. The
    // action must exist under design.menu, as it is used without a test. The zero wait lets
    // pending events run, so sizes and positions are settled before they are measured.
    QWidget* open(const WindowDesign& design) {
        window_->findChild<QAction*>(design.menu)->trigger();
        QWidget* child = window_->childWindow(design.name);
        QTest::qWait(0);
        return child;
    }

    // Writes the history a data row asks for: "empty", "100" drawings, or "real" (a copy).
    bool writeHistory(const QString& history) {
        // "empty" matches neither branch, so nothing is written and the result is true.
        if (history == "100") {
            bed_->writeHistory(test::sampleDrawings(100));
        } else if (history == "real") {
            // With an error code, copy_file reports a missing source or an existing target instead
            // of throwing, and the test fails on the false result. Working on a copy keeps the
            // named history itself unchanged.
            std::error_code ec;
            std::filesystem::copy_file(qgetenv("TEVORA_VISUAL_HISTORY").toStdString(),
                                       bed_->folder.file("TEVORA.dat"), ec);
            return !ec;
        }
        return true;
    }

    static void save(QWidget* widget, const QString& file) {
        // A picture that cannot be saved fails the test, but only this helper returns early; the
        // remaining windows are still checked.
        QVERIFY2(test::saveScreenshot(widget, file), qPrintable(file));
    }

    static void addHistoryRows() {
        // The column name must be the one QFETCH asks for.
        QTest::addColumn<QString>("history");
        QTest::newRow("empty") << "empty";
        QTest::newRow("100") << "100";
        // Without the variable the row does not exist at all, so a normal run shows no skipped or
        // failed case for it.
        if (!qgetenv("TEVORA_VISUAL_HISTORY").isEmpty()) {
            QTest::newRow("real") << "real";
        }
    }

    static QStringList cutOffTexts(QWidget* child, const QString& where) {
        QStringList faults;
        for (QWidget* control : child->findChildren<QWidget*>()) {
            const QString text = shownText(control);
            // Controls sit in frames at various depths, so their place is mapped to the window
            // before it is compared with the client area.
            const QRect placed(control->mapTo(child, QPoint(0, 0)), control->size());
            // Leaves out controls the user cannot see: those hidden within the window and those
            // parked outside it, such as the work controls. isVisibleTo asks about the window
            // only, whatever the state of the widgets above it.
            if (text.isEmpty() || !control->isVisibleTo(child) ||
                !placed.intersects(child->rect())) {
                continue;
            }
            if (const QString why = cutOff(control, text); !why.isEmpty()) {
                faults << QString("%1 in %2: %3").arg(control->objectName(), where, why);
            }
        }
        // A text that wraps must find room for all its lines.
        for (QLabel* label : child->findChildren<QLabel*>()) {
            const QRect room = label->contentsRect();
            // heightForWidth gives the height the wrapped text needs at the label's present width.
            // It is meaningful only for wrapping labels, so wordWrap is tested first.
            if (label->wordWrap() && label->heightForWidth(room.width()) > room.height()) {
                faults << QString("%1 in %2: \"%3\" needs %4 px down, has %5")
                              .arg(label->objectName(), where, label->text())
                              .arg(label->heightForWidth(room.width()))
                              .arg(room.height());
            }
        }
        return faults;
    }

    // Fills the window with what a user makes it show: the widest numbers it can hold.
    bool exercise(QWidget* child) {
        // click() acts at once, so the window has reacted by the time the next step runs. The
        // button must exist under the given name.
        const auto click = [child](const char* name) {
            child->findChild<QAbstractButton*>(name)->click();
        };
        if (child->objectName() == "frmexp") {
            // Order matters: the drawing is chosen before cmdexp works on it.
            click("cmddwn");  // the last drawing with its winning numbers
            click("cmdexp");
            return true;
        }
        if (child->objectName() == "frmstatistics") {
            // The whole history: the largest counts.
            child->findChild<QLineEdit*>("txtkai0")->setText("1");
            // Both ends of the range must be in place before cmdn4 is clicked. With the sample
            // history the range is 1 to 100.
            child->findChild<QLineEdit*>("txtkai1")->setText(
                QString::number(bed_->state->recordCount));
            click("cmdn4");
            return true;
        }
        // Tells the caller that nothing was changed, so it makes no second check and no "used"
        // picture.
        return false;
    }

  private Q_SLOTS:
    void initTestCase() {
        // Must come before the first window is made, as the text measurements depend on the fonts
        // and style in force.
        ui::installFontSubstitutions();
        ui::installLook();
    }

    // A new bed for each run keeps the history of one data row out of the next.
    void init() { bed_ = std::make_unique<test::WindowTestBed>(); }

    // Runs after a failed test too, so an early return from a test needs no tidying of its own.
    void cleanup() { bed_.reset(); }

    // Every misplaced control is named, not only the first.
    void controlsSitOnTheirDesignedPlaces() {
        openMain();
        QStringList faults;
        for (const WindowDesign& design : designs()) {
            QWidget* child = open(design);
            QVERIFY2(child != nullptr, design.name);
            // The child is the content without its MDI frame, so its size is the client area the
            // design gives.
            if (off(child->width(), design.width) || off(child->height(), design.height)) {
                faults << QString("%1 is %2 x %3 px")
                              .arg(design.name)
                              .arg(child->width())
                              .arg(child->height());
            }
            for (const Placement& p : design.controls) {
                // Frames are searched for at any depth, the control only among the direct
                // children. That keeps lblhead(0) of frakaisu apart from lblhead(0) of frajuni. If
                // a frame is missing, each control designed for it is reported.
                QWidget* parent =
                    p.parent == design.name ? child : child->findChild<QWidget*>(p.parent);
                QWidget* control = parent == nullptr ? nullptr
                                                     : parent->findChild<QWidget*>(
                                                           p.name, Qt::FindDirectChildrenOnly);
                if (control == nullptr) {
                    faults << QString("%1: no %2 in %3").arg(design.name, p.name, p.parent);
                    continue;
                }
                const QRect r = control->geometry();
                if (off(r.x(), p.left) || off(r.y(), p.top) || off(r.width(), p.width) ||
                    off(r.height(), p.height)) {
                    faults << QString(design.name) + ": " + describe(p, r);
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // Work controls stand outside the window so that the user never sees them.
    void workControlsLieOutsideTheVisibleArea() {
        openMain();
        QStringList faults;
        for (const WindowDesign& design : designs()) {
            QWidget* child = open(design);
            for (const QString& name : design.hidden) {
                auto* control = child->findChild<QWidget*>(name);
                if (control == nullptr) {
                    // A missing control counts as a fault; otherwise a renamed one would pass as
                    // invisible.
                    faults << QString("%1: no %2").arg(design.name, name);
                } else if (QRect(control->mapTo(child, QPoint(0, 0)), control->size())
                               .intersects(child->rect())) {
                    faults << QString("%1 shows in %2").arg(name, design.name);
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // At the main window's designed size every window opened from the menu lies wholly inside
    // its client area.
    void childWindowsFitTheMainWindow() {
        openMain();
        // The limit tested below follows from this size, so it is pinned down first.
        QCOMPARE(window_->geometry(), QRect(82, 117, 755, 611));
        // The viewport is the area in which the child frames are placed, so both rectangles share
        // one origin.
        const QRect client = window_->mdiArea()->viewport()->rect();
        QStringList faults;
        for (const WindowDesign& design : designs()) {
            // The parent is the MDI frame, so the title bar and borders have to fit as well.
            const QWidget* frame = open(design)->parentWidget();
            if (!client.contains(frame->geometry())) {
                faults << QString("%1 at (%2, %3) %4 x %5 px leaves the client area %6 x %7")
                              .arg(design.name)
                              .arg(frame->x())
                              .arg(frame->y())
                              .arg(frame->width())
                              .arg(frame->height())
                              .arg(client.width())
                              .arg(client.height());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // QtTest pairs this with the test by the _data suffix and runs the test once for each row.
    void textsAreNotCutOff_data() { addHistoryRows(); }

    // Captions and the values the windows show fit their controls, with every kind of history.
    void textsAreNotCutOff() {
        QFETCH(QString, history);
        // Comes before openMain, so that the history is in place when the main window is created.
        QVERIFY(writeHistory(history));
        openMain();
        QStringList faults;
        for (const WindowDesign& design : designs()) {
            QWidget* child = open(design);
            QVERIFY2(child != nullptr, design.name);
            faults << cutOffTexts(child, design.name);
            // Saved before the faults are verified, so a failing run leaves its pictures too. The
            // parent is taken to include the window frame; a name comes out as "100-frmexp.png".
            save(child->parentWidget(), QString("%1-%2.png").arg(history, design.name));
            // An empty history has no drawings to show, and the short circuit keeps exercise from
            // clicking anything. Otherwise the texts are measured again, now with the values
            // filled in.
            if (history != "empty" && exercise(child)) {
                faults << cutOffTexts(child, design.name + QString(" after use"));
                save(child->parentWidget(), QString("%1-%2-used.png").arg(history, design.name));
            }
        }
        save(window_, QString("%1-MDITevora.png").arg(history));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(VisualCheckTest)
#include "visual_check_test.moc"
