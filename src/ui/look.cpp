/*
 * Gives the program its uniform look: a Fusion style with its own group box frames, the standard
 * palette, a default font and substitutes for the MS faces. installLook() puts the style in place
 * for the whole application, while the colour functions change the palette of a single widget.
 * FramedStyle shifts the caption in subControlRect and reads that shifted place back when it draws
 * the frame, so line and caption stay in step.
 */
#include "ui/look.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace tevora::ui {

namespace {

// The toolkit's own style, except that a frame (group box) gets an etched outline whose top
// line runs through its caption: the style's own is a faint shadow below the caption, which
// all but vanishes and runs across the controls placed just under the caption.
class FramedStyle final : public QProxyStyle {
  public:
    static constexpr int kCaptionIndent = 6;

    FramedStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        // The caption stands a little in from the frame's left line.
        if (control == CC_GroupBox && part == SC_GroupBoxLabel) {
            rect.translate(kCaptionIndent, 0);
        }
        return rect;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        // Other controls, flat boxes and calls that do not ask for the frame go to the base style
        // unchanged.
        if (control != CC_GroupBox || box == nullptr || !(box->subControls & SC_GroupBoxFrame) ||
            (box->features & QStyleOptionFrame::Flat)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect r = box->rect;
        const QRect caption = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
        // With a caption the top line runs at half its height; without one it lies on the upper
        // edge of the box.
        const int top = box->text.isEmpty() ? r.top() : caption.center().y();
        // Leaves room for the light copy one pixel further right and down. For a box of 100 by 50
        // at the origin and top 8 this is 98 by 40: the dark lines end at x 98 and y 48, the light
        // ones at 99 and 49, the last pixels of the box.
        const QRect dark(r.left(), top, r.width() - 2, r.bottom() - top - 1);
        painter->save();
        if (!box->text.isEmpty()) {
            // Cuts the caption, with two pixels on either side, out of the drawing area, so the
            // top line breaks off around the text.
            painter->setClipRegion(QRegion(r).subtracted(caption.adjusted(-2, 0, 2, 0)));
        }
        painter->setPen(box->palette.color(QPalette::Dark));
        painter->drawRect(dark);
        painter->setPen(box->palette.color(QPalette::Light));
        painter->drawRect(dark.translated(1, 1));
        painter->restore();

        // The base style draws the remaining parts from a copy of the option without the frame
        // flag; otherwise its own frame would appear as well.
        QStyleOptionGroupBox rest(*box);
        rest.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }
};

}  // namespace

QFont uiFont(const char* family, double points, bool bold, bool italic) {
    QFont font(QString::fromUtf8(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Labels take their text colour from WindowText, entry boxes from Text and buttons from
    // ButtonText, so one call serves all three.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // The application's palette for this kind of widget, not the widget's own, which may already
    // carry an earlier colour.
    const QPalette system = QApplication::palette(widget);
    palette.setColor(QPalette::Window, colour.isValid() ? colour : system.color(QPalette::Window));
    palette.setColor(QPalette::Base, colour.isValid() ? colour : system.color(QPalette::Base));
    widget->setPalette(palette);
    if (colour.isValid()) {
        // A plain child widget does not fill its background by itself, so the palette colour alone
        // might not show.
        widget->setAutoFillBackground(true);
    }
}

QColor backgroundOf(const QWidget* widget) {
    return widget->palette().color(widget->backgroundRole());
}

void installFontSubstitutions() {
    // Qt turns to the substitutes in the order given, and only when the named face is not
    // installed.
    QFont::insertSubstitutions(QString::fromUtf8(kGothic),
                               {"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "VL Gothic",
                                "Takao Gothic", "monospace"});
    QFont::insertSubstitutions(QString::fromUtf8(kPGothic),
                               {"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", "VL PGothic",
                                "Takao PGothic", "sans-serif"});
    QFont::insertSubstitutions(
        QString::fromUtf8(kMincho),
        {"IPAMincho", "IPA明朝", "Noto Serif CJK JP", "Takao Mincho", "serif"});
}

void preferHalfWidthDigits(QWidget* box) {
    box->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
}

void installLook() {
    auto* style = new FramedStyle;
    // QApplication takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(style);
    // The windows give many controls light backgrounds of their own; a dark desktop palette
    // would leave their texts unreadable.
    QApplication::setPalette(style->standardPalette());
    QApplication::setFont(uiFont(kPGothic, 9));
}

}  // namespace tevora::ui
