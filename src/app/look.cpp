/*
 * Holds the fonts and colours the windows share. Colours are set through the widget's palette, and
 * the other palette roles keep their values. The font substitutions belong to the whole
 * application, so they are registered once at the start.
 */
#include "app/look.h"

#include <QApplication>
#include <QPalette>

namespace tevora::ui {

QFont uiFont(const char* family, double points, bool bold, bool italic) {
    QFont font(QString::fromUtf8(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Labels draw with WindowText, input fields and lists with Text, buttons with ButtonText;
    // setting the three makes one call fit each kind.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    const QPalette system = QApplication::palette(widget);
    // An invalid colour means back to the application's palette for this kind of widget.
    palette.setColor(QPalette::Window, colour.isValid() ? colour : system.color(QPalette::Window));
    palette.setColor(QPalette::Base, colour.isValid() ? colour : system.color(QPalette::Base));
    widget->setPalette(palette);
    if (colour.isValid()) {
        widget->setAutoFillBackground(true);
    }
}

QColor backgroundOf(const QWidget* widget) {
    return widget->palette().color(widget->backgroundRole());
}

void installFontSubstitutions() {
    // Qt tries the names in order when the wanted family is not installed, ending at a generic
    // one.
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

}  // namespace tevora::ui
