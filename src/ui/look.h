#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace tevora::ui {

// The Japanese faces the windows and the sheet are designed for; main installs substitutes.
inline const char* const kGothic = "ＭＳ ゴシック";
inline const char* const kPGothic = "ＭＳ Ｐゴシック";
inline const char* const kMincho = "ＭＳ 明朝";

inline const QColor kBlack{0, 0, 0};
inline const QColor kNavy{0, 0, 128};
inline const QColor kBlue{0, 0, 192};
inline const QColor kSilver{192, 192, 192};
inline const QColor kRed{255, 0, 0};
inline const QColor kGreen{0, 128, 0};
inline const QColor kDarkGreen{0, 64, 0};
inline const QColor kPurple{128, 0, 128};
inline const QColor kWhite{255, 255, 255};
inline const QColor kLightYellow{255, 255, 192};
inline const QColor kLightGreen{192, 255, 192};
inline const QColor kResultGreen{128, 255, 128};
inline const QColor kHeaderGrey{230, 230, 230};
// The record's band of what chance alone gives, on screen and on paper.
inline const QColor kChanceBand{200, 220, 255};
inline const QColor kChanceBandEdge{150, 180, 230};

QFont uiFont(const char* family, double points, bool bold = false, bool italic = false);

void setTextColour(QWidget* widget, const QColor& colour);
// Paints the widget's background; an invalid colour gives back the system's default.
void setBackground(QWidget* widget, const QColor& colour);
// The background colour a widget shows now.
QColor backgroundOf(const QWidget* widget);

// Maps the MS faces onto the IPA fonts (and further fallbacks). Call once before any window.
void installFontSubstitutions();

// Sets the style, palette and default font every window is laid out for: the toolkit's own
// style with visible frames, whatever the desktop's theme.
void installLook();

// Asks the input method for half-width digits in a number box, where the platform allows it; the
// box still takes any text, which the operation then checks.
void preferHalfWidthDigits(QWidget* box);

}  // namespace tevora::ui
