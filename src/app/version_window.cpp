/*
 * Builds a fixed-size window of static labels and one frame, all in the constructor; neither the
 * state nor the services are read. Each child has the window as its parent, which deletes it.
 * Siblings created later are drawn over earlier ones, so the order of the calls decides what
 * covers what.
 */
#include "app/version_window.h"

#include <QFrame>
#include <QLabel>
#include <string>

#include "ui/controls.h"
#include "version.h"

namespace tevora::ui {

namespace {

// Takes the colour before the font, while addPlainLabel wants them the other way round.
QLabel* addLabel(QWidget* parent, const char* name, const std::string& text, int left, int top,
                 int width, int height, const QColor& colour, const QFont& font) {
    QLabel* label =
        addPlainLabel(parent, name, qtText(text), left, top, width, height, font, colour);
    // A label's text hangs from its top; centred, a tall face would lose its top row.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

VersionWindow::VersionWindow(AppState&, UiServices&, QWidget* parent) : QWidget(parent) {
    setObjectName("frmver");
    setWindowTitle(qtText("バージョン情報"));
    setFixedSize(px(5205), px(2520));
    setBackground(this, kLightYellow);

    addLabel(this, "lblTitle1", "数字選択式宝くじ", 240, 120, 2385, 315, kBlue,
             uiFont(kGothic, 12, true));
    addLabel(this, "lblTitle2", "ナンバーズ当選数字予想", 210, 420, 2955, 315, kBlue,
             uiFont(kGothic, 12, true));

    // Created before the labels that sit inside it, so they lie on top: the frame runs from 900
    // down to 2115, the labels within it from 1020 to 2055.
    auto* box = new QFrame(this);
    box->setObjectName("shpFrame");
    box->setFrameShape(QFrame::Box);
    box->setFrameShadow(QFrame::Plain);
    box->setLineWidth(2);
    placeTwips(box, 120, 900, 4935, 1215);

    addLabel(this, "lblChallenge", "一万分の一に挑戦 !!", 1080, 1020, 3015, 285, kRed,
             uiFont(kMincho, 14.25, true, true));
    // The shadow is created first so that it lies behind the navy title.
    addLabel(this, "lblShadow", "Tevora", 240, 1320, 2550, 720, kSilver,
             uiFont(kGothic, 36, true, true));
    // Sits 30 units left of and 60 above the shadow (210 against 240, 1260 against 1320); move or
    // reword both together.
    addLabel(this, "lblName", "Tevora", 210, 1260, 2595, 735, kNavy,
             uiFont(kGothic, 36, true, true));
    addLabel(this, "lblVersion", std::string("Ver.") + kVersion, 3300, 1680, 1635, 375, kDarkGreen,
             uiFont(kGothic, 18, true));
}

}  // namespace tevora::ui
