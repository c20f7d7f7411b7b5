/*
 * Redraws a live window with painter calls so that it prints as vectors at the device's
 * resolution. printWindowImage hands paintWindow to the printer service and shows the notice if
 * one comes back. paintWindow scales the painter so that one unit is one window pixel, and
 * paintTree then walks the widgets, moving the origin to each one's corner before paintWidget
 * picks the drawing function for its type. The drawing functions therefore work in the widget's
 * own coordinates from (0, 0), and they set the pen, brush and font they need instead of relying
 * on what was left before.
 */
#include "ui/window_printing.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace tevora::ui {

namespace {

// The painter's device resolves point sizes at its own resolution, but the page is drawn in the
// window's pixels: each font is resized so that its texts cover the same pixels as on screen.
void setScreenFont(QPainter& painter, const QWidget& widget) {
    QFont font = widget.font();
    // A font set in pixels reports a point size of -1 and is left as it is, since the painter's
    // scale already fits it.
    if (font.pointSizeF() > 0) {
        // A 9 point font at 96 dpi is 12 pixels high on screen. For a 1200 dpi device it becomes 9
        // * 96 / 1200 = 0.72 points, which is again 12 units, and the painter's scale then
        // enlarges it with the rest.
        font.setPointSizeF(font.pointSizeF() * widget.logicalDpiY() /
                           painter.device()->logicalDpiY());
    }
    painter.setFont(font);
}

QColor colour(const QWidget& widget, QPalette::ColorRole role) {
    // Takes the palette's current group, so a disabled widget prints in its disabled colours.
    return widget.palette().color(role);
}

void paintFrame(QPainter& painter, const QFrame& frame) {
    // A pen is centred on its path, so half a pixel inwards keeps a line of width 1 inside the
    // widget: for a width of 100 the sides run at 0.5 and 99.5.
    const QRectF r = QRectF(frame.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor plain = colour(frame, QPalette::WindowText);
    painter.setBrush(Qt::NoBrush);
    // Separator lines run through the middle of their widget and return early; the remaining
    // shapes, boxes and panels alike, share the rectangle below.
    switch (frame.frameShape()) {
        case QFrame::HLine:
            painter.setPen(QPen(plain, frame.lineWidth()));
            painter.drawLine(QPointF(0, frame.height() / 2.0),
                             QPointF(frame.width(), frame.height() / 2.0));
            return;
        case QFrame::VLine:
            painter.setPen(QPen(plain, frame.lineWidth()));
            painter.drawLine(QPointF(frame.width() / 2.0, 0),
                             QPointF(frame.width() / 2.0, frame.height()));
            return;
        case QFrame::NoFrame:
            return;
        default:
            break;
    }
    if (frame.frameWidth() <= 0) {
        return;
    }
    painter.setPen(
        QPen(frame.frameShadow() == QFrame::Plain ? plain : colour(frame, QPalette::Dark),
             frame.lineWidth()));
    painter.drawRect(r);
}

void paintLabel(QPainter& painter, const QLabel& label) {
    if (label.autoFillBackground()) {
        painter.fillRect(label.rect(), colour(label, label.backgroundRole()));
    }
    paintFrame(painter, label);
    // As the label places its text: inside the frame, indented on the aligned sides.
    QRect room = label.contentsRect();
    int indent = label.indent();
    // A negative indent asks for the automatic one: half the width of an x when the label has a
    // frame, otherwise none. An x of 7 pixels gives 3.
    if (indent < 0) {
        indent = label.frameWidth() > 0 ? QFontMetrics(label.font()).horizontalAdvance('x') / 2 : 0;
    }
    // Resolves the alignment for the layout direction: in a right-to-left label a plain left
    // alignment turns into right, and the indent has to follow it.
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    // Centred directions match none of these tests and keep their full room. With an indent of 3,
    // a label aligned left and top loses 3 pixels at each of those two sides.
    if (align & Qt::AlignLeft) {
        room.setLeft(room.left() + indent);
    }
    if (align & Qt::AlignRight) {
        room.setRight(room.right() - indent);
    }
    if (align & Qt::AlignTop) {
        room.setTop(room.top() + indent);
    }
    if (align & Qt::AlignBottom) {
        room.setBottom(room.bottom() - indent);
    }
    setScreenFont(painter, label);
    painter.setPen(colour(label, label.foregroundRole()));
    // A text slightly wider on the printer than on screen runs over its room instead of being cut.
    painter.drawText(
        room,
        static_cast<int>(align) | Qt::TextDontClip | (label.wordWrap() ? Qt::TextWordWrap : 0),
        label.text());
}

// The room a line box gives its text on screen: the style's contents, less the box's own text
// margins, less the fixed margin the box keeps on either side.
QRect lineEditTextRoom(const QLineEdit& edit) {
    constexpr int kLineEditSideMargin = 2;
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    // The style takes the frame's width off the contents, so a box without a frame must pass 0 or
    // its text would stand too far in.
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    // Contents from x = 2 with a width of 96 and no text margins leave the text x = 4 and a width
    // of 92.
    return contents.marginsRemoved(edit.textMargins())
        .adjusted(kLineEditSideMargin, 0, -kLineEditSideMargin, 0);
}

void paintLineEdit(QPainter& painter, const QLineEdit& edit) {
    painter.fillRect(edit.rect(), colour(edit, QPalette::Base));
    painter.setPen(QPen(colour(edit, QPalette::Dark), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(edit.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    setScreenFont(painter, edit);
    painter.setPen(colour(edit, QPalette::Text));
    // The printer's glyphs may come out a hair wider than the screen's: never cut a digit.
    painter.drawText(lineEditTextRoom(edit),
                     static_cast<int>(edit.alignment() | Qt::AlignVCenter) | Qt::TextDontClip,
                     edit.text());
}

void paintButton(QPainter& painter, const QAbstractButton& button) {
    const QRectF r = QRectF(button.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colour(button, QPalette::Dark), 1));
    painter.setBrush(colour(button, QPalette::Button));
    painter.drawRoundedRect(r, 2, 2);
    painter.setPen(QPen(colour(button, QPalette::Light), 1));
    // The highlight lies one pixel below the top edge and stops 2 pixels short of either end,
    // clear of the rounded corners of radius 2.
    painter.drawLine(r.topLeft() + QPointF(2, 1), r.topRight() + QPointF(-2, 1));
    setScreenFont(painter, button);
    painter.setPen(colour(button, QPalette::ButtonText));
    painter.drawText(button.rect(), Qt::AlignCenter, button.text());
}

// An etched outline whose top line runs through the caption, as the program's style draws it.
void paintGroupBox(QPainter& painter, const QGroupBox& box) {
    QStyleOptionGroupBox option;
    // Fills in the widget's state, font metrics and rectangle, from which the style works out the
    // caption's place below.
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect caption =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    const QRect r = box.rect();
    // For a caption 16 pixels high at the top of the box, the line runs at y = 7; without a
    // caption it runs along the box's upper edge.
    const int top = box.title().isEmpty() ? r.top() : caption.center().y();
    // One pixel is left free at the right and bottom for the light copy drawn at (1, 1). In a box
    // 100 wide the dark outline spans 0.5 to 98.5 and the light one 1.5 to 99.5.
    const QRectF dark =
        QRectF(r.left(), top, r.width() - 2, r.bottom() - top - 1).adjusted(0.5, 0.5, 0.5, 0.5);
    painter.save();
    if (!box.title().isEmpty()) {
        // Cuts the caption and 2 pixels on either side out of the outline. Intersecting keeps the
        // clip to the window that paintWindow has set.
        painter.setClipRegion(QRegion(r).subtracted(caption.adjusted(-2, 0, 2, 0)),
                              Qt::IntersectClip);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour(box, QPalette::Dark), 1));
    painter.drawRect(dark);
    painter.setPen(QPen(colour(box, QPalette::Light), 1));
    painter.drawRect(dark.translated(1, 1));
    // Must come before the caption is drawn, as the clip leaves out the very place where it goes.
    painter.restore();
    setScreenFont(painter, box);
    painter.setPen(colour(box, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, box.title());
}

// The label is tested before QFrame because QLabel derives from it; the other way round, labels
// would print their frames without texts. A widget of no listed type gets its background if it
// fills one, and otherwise shows what lies beneath.
void paintWidget(QPainter& painter, const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        paintLabel(painter, *label);
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        paintLineEdit(painter, *edit);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        paintButton(painter, *button);
    } else if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) {
        paintGroupBox(painter, *box);
    } else if (const auto* frame = qobject_cast<const QFrame*>(&widget)) {
        if (frame->autoFillBackground()) {
            painter.fillRect(frame->rect(), colour(*frame, frame->backgroundRole()));
        }
        paintFrame(painter, *frame);
    } else if (widget.autoFillBackground()) {
        painter.fillRect(widget.rect(), colour(widget, widget.backgroundRole()));
    }
}

// The widget and its visible children, back to front, in the window's pixels.
void paintTree(QPainter& painter, const QWidget& widget, const QPoint& at) {
    painter.save();
    painter.translate(at);
    paintWidget(painter, widget);
    // Undone before the children are visited, since they receive their full offset from the
    // window: a child at (10, 20) in a box at (100, 50) is drawn at (110, 70).
    painter.restore();
    for (const QObject* object : widget.children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        // Dialogs and popups owned by the widget are windows of their own and stay out. isHidden
        // looks at the child's own setting, so a window not yet shown can still be drawn with its
        // children.
        if (child != nullptr && !child->isWindow() && !child->isHidden()) {
            paintTree(painter, *child, at + child->pos());
        }
    }
}

}  // namespace

QString pathInFolder(const std::filesystem::path& folder, const QString& pdfName) {
    // An absolute pdfName is returned unchanged and the folder is then ignored.
    return QDir(QString::fromStdString(folder.string())).filePath(pdfName);
}

void paintWindow(QPainter& painter, const QWidget& window) {
    const QRect page = painter.viewport();
    // The smaller ratio fits both ways: a window of 800 by 600 on a page of 4000 by 6000 gives
    // min(5, 10) = 5 and covers 4000 by 3000 from the top-left corner. The window needs a width
    // and height above zero.
    const double scale = std::min(page.width() / static_cast<double>(window.width()),
                                  page.height() / static_cast<double>(window.height()));
    painter.save();
    painter.scale(scale, scale);
    // Set after scaling, so it is in window pixels. It holds back children that reach past the
    // window's edge and texts drawn without clipping.
    painter.setClipRect(window.rect());
    painter.fillRect(window.rect(), colour(window, window.backgroundRole()));
    paintTree(painter, window, QPoint());
    painter.restore();
}

void printWindowImage(QWidget& window, UiServices& services, const std::filesystem::path& folder,
                      const QString& pdfName) {
    const auto paint = [&window](QPainter& painter, QPagedPaintDevice&) {
        paintWindow(painter, window);
        // paintWindow reports no failure of its own; errors of the device are found by the printer
        // service.
        return true;
    };
    // With SystemPrinter a cancelled PDF dialog brings no notice, so the user sees a message only
    // after a real failure.
    if (auto notice =
            services.printer.printPainted(&window, paint, pathInFolder(folder, pdfName))) {
        services.messages.show(&window, *notice);
    }
}

}  // namespace tevora::ui
