#include "prediction/prediction_window.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "analysis/payouts.h"
#include "app/busy_cursor.h"
#include "app/look.h"
#include "app/twips.h"
#include "prediction/approx_run.h"
#include "prediction/sheet_printing.h"

namespace tevora::ui {

namespace {

constexpr std::array<int, kResultLabelCount> kAllLabels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// A core label text is single-byte; a never-written candidate (NUL) ends what is shown.
QString labelText(const std::string& text) {
    const std::string_view visible = visibleText(text);
    return QString::fromLatin1(visible.data(), static_cast<qsizetype>(visible.size()));
}

// The font in the designed size, made smaller where a substitute face is wider than the
// designed one, so that sample still fits width pixels.
QFont fittedFont(QFont font, const QString& sample, int width) {
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(sample) > width) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    return font;
}

QLabel* addPlainLabel(QWidget* parent, const char* text, int left, int top, int width, int height,
                      const QFont& font, const QColor& colour) {
    auto* label = new QLabel(u(text), parent);
    placeTwips(label, left, top, width, height);
    label->setFont(font);
    setTextColour(label, colour);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QLabel* addBorderedLabel(QWidget* parent, const char* name, int left, int top, int width,
                         int height, const QFont& font, const QColor& background) {
    auto* label = new QLabel(parent);
    label->setObjectName(u(name));
    placeTwips(label, left, top, width, height);
    label->setFont(font);
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
    label->setLineWidth(1);
    setBackground(label, background);
    return label;
}

QLineEdit* addWorkBox(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* box = new QLineEdit(u("Text1"), parent);
    box->setObjectName(name);
    placeTwips(box, left, top, width, 285);
    box->setFont(uiFont(kGothic, 9));
    // Out of sight, so out of the Tab order too.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

}  // namespace

PredictionWindow::PredictionWindow(AppState& state, UiServices& services, QWidget* parent)
    : QWidget(parent), state_(state), services_(services) {
    setObjectName("frmexp");
    setWindowTitle(u("予想 by Tevora"));
    setFixedSize(px(6120), px(5685));
    buildVisibleControls();
    buildHiddenControls();
    // The target box first, then the runs, then browsing; whoever focuses the window focuses it.
    const std::array<QWidget*, 11> order = {txtkai_, cmdexp_,  cmdprt_, cmdy31_, cmdy32_, cmdy41_,
                                            cmdy42_, cmdfdwn_, cmddwn_, cmdup_,  cmdfup_};
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    setFocusProxy(txtkai_);
    txtkai_->setFocus();
    load();
}

QGroupBox* PredictionWindow::addFrame(QWidget* parent, const char* caption, int left, int top,
                                      int width, int height) {
    auto* frame = new QGroupBox(u(caption), parent);
    placeTwips(frame, left, top, width, height);
    frame->setFont(uiFont(kGothic, 12));
    return frame;
}

QPushButton* PredictionWindow::addButton(QWidget* parent, const char* name, const char* caption,
                                         int left, int top, int width, int height,
                                         const QFont& font) {
    auto* button = new QPushButton(u(caption), parent);
    button->setObjectName(u(name));
    placeTwips(button, left, top, width, height);
    button->setFont(font);
    return button;
}

QLabel* PredictionWindow::addResultLabel(QWidget* parent, int index, int top) {
    const std::string name = "lbly(" + std::to_string(index) + ")";
    // Nineteen characters of digits and spaces inside the border.
    const QFont font = fittedFont(uiFont(kPGothic, 12, true), "0000 0000 0000 0000", px(2535) - 4);
    QLabel* label = addBorderedLabel(parent, name.c_str(), 360, top, 2535, 300, font,
                                     index % 2 == 0 ? kWhite : kResultGreen);
    lbly_[static_cast<std::size_t>(index)] = label;
    return label;
}

void PredictionWindow::buildVisibleControls() {
    const QFont browseFont = uiFont(kPGothic, 14.25, true);
    QGroupBox* target = addFrame(this, "予想抽選回数", 0, 30, 3135, 885);
    target->setObjectName("frakai");
    cmdfdwn_ = addButton(target, "cmdfdwn", "<<", 120, 300, 525, 435, browseFont);
    cmddwn_ = addButton(target, "cmddwn", "<", 720, 300, 435, 435, browseFont);
    txtkai_ = new QLineEdit(target);
    txtkai_->setObjectName("txtkai");
    placeTwips(txtkai_, 1200, 300, 705, 450);
    txtkai_->setFont(uiFont(kGothic, 15.75, true));
    preferHalfWidthDigits(txtkai_);
    cmdup_ = addButton(target, "cmdup", ">", 1980, 300, 435, 435, browseFont);
    cmdfup_ = addButton(target, "cmdfup", ">>", 2460, 300, 555, 435, browseFont);

    cmdexp_ = addButton(this, "cmdexp", "連続予想", 3360, 60, 1395, 435, uiFont(kGothic, 14.25));
    cmdprt_ = addButton(this, "cmdprt", "印刷", 3360, 540, 1395, 435, uiFont(kGothic, 14.25));

    QGroupBox* result = addFrame(this, "抽選結果", 0, 960, 6105, 885);
    result->setObjectName("frakekka");
    const QFont gameFont = uiFont(kGothic, 14.25, true);
    addPlainLabel(result, "ﾅﾝﾊﾞｰｽﾞ3", 240, 360, 1515, 315, gameFont, kNavy)
        ->setObjectName("lblgame3");
    const QFont numberFont = uiFont(kPGothic, 15.75, true);
    lbln3_ = addBorderedLabel(result, "lbln3", 1860, 300, 1020, 375, numberFont, kWhite);
    lbln3_->setAlignment(Qt::AlignCenter);
    addPlainLabel(result, "ﾅﾝﾊﾞｰｽﾞ4", 3240, 360, 1515, 315, gameFont, kNavy)
        ->setObjectName("lblgame4");
    lbln4_ = addBorderedLabel(result, "lbln4", 4860, 300, 1020, 390, numberFont, kWhite);
    lbln4_->setAlignment(Qt::AlignCenter);

    const QFont small = uiFont(kGothic, 9);
    QGroupBox* n3Approx = addFrame(this, "予想１ for ナンバーズ３", 0, 1860, 3045, 1605);
    QGroupBox* n3Accum = addFrame(this, "予想２ for ナンバーズ３", 3060, 1860, 3045, 1605);
    QGroupBox* n4Approx = addFrame(this, "予想１ for ナンバーズ４", 0, 3480, 3045, 2175);
    QGroupBox* n4Accum = addFrame(this, "予想２ for ナンバーズ４", 3060, 3480, 3045, 2175);
    n3Approx->setObjectName("fray31");
    n3Accum->setObjectName("fray32");
    n4Approx->setObjectName("fray41");
    n4Accum->setObjectName("fray42");
    cmdy31_ = addButton(n3Approx, "cmdy31", "予想３－１", 240, 300, 1065, 405, small);
    cmdy32_ = addButton(n3Accum, "cmdy32", "予想３－２", 240, 300, 1125, 405, small);
    cmdy41_ = addButton(n4Approx, "cmdy41", "予想４－１", 240, 300, 1065, 405, small);
    cmdy42_ = addButton(n4Accum, "cmdy42", "予想４－２", 240, 300, 1065, 405, small);
    addPlainLabel(n3Approx, "近似検索型予想", 1440, 510, 1395, 225, small, kDarkGreen)
        ->setObjectName("lblway31");
    addPlainLabel(n4Approx, "近似検索型予想", 1440, 510, 1395, 225, small, kDarkGreen)
        ->setObjectName("lblway41");
    addPlainLabel(n3Accum, "蓄積分析型予想", 1500, 510, 1395, 225, small, kPurple)
        ->setObjectName("lblway32");
    addPlainLabel(n4Accum, "蓄積分析型予想", 1440, 510, 1395, 225, small, kPurple)
        ->setObjectName("lblway42");

    const int tops[] = {780, 1080, 1380, 1680};
    for (int i = 0; i < 4; ++i) {
        addResultLabel(n4Approx, i, tops[i]);
        addResultLabel(n4Accum, 6 + i, tops[i]);
    }
    for (int i = 0; i < 2; ++i) {
        addResultLabel(n3Approx, 4 + i, tops[i]);
        addResultLabel(n3Accum, 10 + i, tops[i]);
    }

    connect(cmdfdwn_, &QPushButton::clicked, this, [this] { browse(BrowseStep::FastBack); });
    connect(cmddwn_, &QPushButton::clicked, this, [this] { browse(BrowseStep::Back); });
    connect(cmdup_, &QPushButton::clicked, this, [this] { browse(BrowseStep::Forward); });
    connect(cmdfup_, &QPushButton::clicked, this, [this] { browse(BrowseStep::FastForward); });
    connect(cmdexp_, &QPushButton::clicked, this, [this] { runAll(); });
    connect(cmdprt_, &QPushButton::clicked, this, [this] { printSheet(); });
    connect(cmdy31_, &QPushButton::clicked, this, [this] { runOne(PredictionRun::N3Approx); });
    connect(cmdy41_, &QPushButton::clicked, this, [this] { runOne(PredictionRun::N4Approx); });
    connect(cmdy32_, &QPushButton::clicked, this, [this] { runOne(PredictionRun::N3Accum); });
    connect(cmdy42_, &QPushButton::clicked, this, [this] { runOne(PredictionRun::N4Accum); });
}

void PredictionWindow::buildHiddenControls() {
    // The step buttons stand below the bottom edge. The approximate-search steps run inside
    // runApproxPrediction, which reads the history once for all columns of a game.
    const QFont small = uiFont(kGothic, 9);
    struct StepFrame {
        const char* caption;
        std::vector<std::pair<const char*, const char*>> buttons;
    };
    const StepFrame frames[] = {
        {"予想１ N4",
         {{"cmdyn414", "千"}, {"cmdyn413", "百"}, {"cmdyn412", "十"}, {"cmdyn411", "一"}}},
        {"予想１ N3", {{"cmdyn313", "百"}, {"cmdyn312", "十"}, {"cmdyn311", "一"}}},
        {"予想２ N4",
         {{"cmd421", "遷移ｶｳﾝﾀ累積"},
          {"cmd422", "予想ﾃﾞｰﾀ生成"},
          {"cmd423", "ﾎﾟｲﾝﾄ集計"},
          {"cmd424", "ﾎﾟｲﾝﾄ順位付"},
          {"cmd425", "順位並替＆予想"}}},
        {"予想２ N3",
         {{"cmd321", "遷移ｶｳﾝﾀ累積"},
          {"cmd322", "予想ﾃﾞｰﾀ生成"},
          {"cmd323", "ﾎﾟｲﾝﾄ集計"},
          {"cmd324", "ﾎﾟｲﾝﾄ順位付"},
          {"cmd325", "順位並替＆予想"}}},
    };
    int left = 0;
    for (const StepFrame& f : frames) {
        QGroupBox* frame = addFrame(this, f.caption, left, 5790, 1500, 2400);
        int top = 300;
        for (const auto& [name, caption] : f.buttons) {
            addButton(frame, name, caption, 120, top, 1260, 375, small)
                ->setFocusPolicy(Qt::NoFocus);
            top += 420;
        }
        left += 1530;
    }

    // Points grid (txtpr4..txtpr1 under "1000".."1", txtpr0 the totals) and rank grid to the
    // right of the right edge.
    constexpr int kGridLeft = 6240;
    constexpr int kBoxesLeft = kGridLeft + 600;
    constexpr int kBoxWidth = 495;
    addPlainLabel(this, "  0    1    2    3    4     5    6    7     8    9", kBoxesLeft, 120,
                  11 * kBoxWidth, 285, small, QColor(0, 0, 0));
    const char* rowNames[] = {"1000", "100", "10", "1", ""};
    for (int row = 0; row < 5; ++row) {
        const int array = 4 - row;  // rows from txtpr4 down to txtpr0
        const int pointsTop = 420 + row * 300;
        const int ranksTop = 2220 + row * 300;
        addPlainLabel(this, rowNames[row], kGridLeft, pointsTop, 555, 285, small, QColor(0, 0, 0));
        addPlainLabel(this, rowNames[row], kGridLeft, ranksTop, 555, 285, small, QColor(0, 0, 0));
        for (int e = 0; e <= 10; ++e) {
            const QString name = QString("txtpr%1(%2)").arg(array).arg(e);
            txtpr_[static_cast<std::size_t>(array)][static_cast<std::size_t>(e)] = addWorkBox(
                this, name, kBoxesLeft + e * kBoxWidth, pointsTop, e == 10 ? 735 : kBoxWidth);
        }
        for (int e = 0; e <= 9; ++e) {
            const QString name = QString("txtj%1(%2)").arg(array).arg(e);
            txtj_[static_cast<std::size_t>(array)][static_cast<std::size_t>(e)] =
                addWorkBox(this, name, kBoxesLeft + e * kBoxWidth, ranksTop, kBoxWidth);
        }
    }
}

void PredictionWindow::load() {
    emptyLabels(kAllLabels);
    showView(openPredictionView(state_));
}

void PredictionWindow::browse(BrowseStep step) {
    const PredictionView view = browsePredictions(state_, txtkai_->text().toStdString(), step);
    txtkai_->setText(qtText(view.txtkai));
    lbln3_->setText(qtText(view.lbln3));
    lbln4_->setText(qtText(view.lbln4));
    emptyLabels(kAllLabels);
    showView(view);
}

void PredictionWindow::showView(const PredictionView& view) {
    txtkai_->setText(qtText(view.txtkai));
    lbln3_->setText(qtText(view.lbln3));
    lbln4_->setText(qtText(view.lbln4));
    for (int label : kAllLabels) {
        setLabel(label, view.labels[static_cast<std::size_t>(label)]);
    }
    if (view.notice) {
        services_.messages.show(this, *view.notice);
    }
}

void PredictionWindow::emptyLabels(std::span<const int> labels) {
    for (int label : labels) {
        QLabel* l = lbly_[static_cast<std::size_t>(label)];
        l->clear();
        l->setToolTip(QString());
        l->repaint();
    }
}

void PredictionWindow::setLabel(int index, const std::string& text) {
    QLabel* label = lbly_[static_cast<std::size_t>(index)];
    label->setText(labelText(text));
    label->setToolTip(qtText(resultLabelOddsText(index, text)));
}

namespace {

const char* runCaption(PredictionRun run) {
    switch (run) {
        case PredictionRun::N3Approx:
            return "予想３－１";
        case PredictionRun::N4Approx:
            return "予想４－１";
        case PredictionRun::N3Accum:
            return "予想３－２";
        case PredictionRun::N4Accum:
            return "予想４－２";
    }
    return "";
}

}  // namespace

QPushButton* PredictionWindow::runButton(PredictionRun run) const {
    // In the order of PredictionRun.
    const std::array<QPushButton*, 4> buttons = {cmdy31_, cmdy41_, cmdy32_, cmdy42_};
    return buttons[static_cast<std::size_t>(run)];
}

void PredictionWindow::beforeRun(PredictionRun run, bool accepted) {
    QPushButton* button = runButton(run);
    button->setText(u("予想中"));
    button->repaint();
    // A refused run leaves the labels as they are.
    if (accepted) {
        emptyLabels(predictionRunLabels(run));
    }
}

void PredictionWindow::afterRun(PredictionRun run, const PredictionRunOutcome& outcome) {
    txtkai_->setText(qtText(outcome.txtkai));
    for (const LabelText& label : outcome.labels) {
        setLabel(label.label, label.text);
    }
    if (outcome.pointsGrid) {
        for (std::size_t r = 0; r < txtpr_.size(); ++r) {
            for (std::size_t e = 0; e < txtpr_[r].size(); ++e) {
                txtpr_[r][e]->setText(qtText(outcome.pointsGrid->rows[r][e]));
            }
        }
    }
    if (outcome.rankGrid) {
        for (std::size_t r = 0; r < txtj_.size(); ++r) {
            for (std::size_t e = 0; e < txtj_[r].size(); ++e) {
                txtj_[r][e]->setText(qtText(outcome.rankGrid->rows[r][e]));
            }
        }
    }
    runButton(run)->setText(u(runCaption(run)));
}

void PredictionWindow::runAll() {
    const ContinuousOutcome outcome = [this] {
        BusyCursor busy;
        return runContinuousPrediction(state_, txtkai_->text().toStdString(), this);
    }();
    if (outcome.notice) {
        services_.messages.show(this, *outcome.notice);
    }
}

void PredictionWindow::runOne(PredictionRun run) {
    const std::string typed = txtkai_->text().toStdString();
    PredictionRunOutcome outcome;
    {
        beforeRun(run, predictionRunAccepted(state_, run, typed));
        BusyCursor busy;
        outcome = runPrediction(state_, run, typed);
    }
    afterRun(run, outcome);
    if (outcome.notice) {
        services_.messages.show(this, *outcome.notice);
    }
}

void PredictionWindow::printSheet() {
    printPredictionSheet(state_, services_, *cmdprt_, txtkai_->text());
}

}  // namespace tevora::ui
