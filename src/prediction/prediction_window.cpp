/*
 * Builds the prediction window from fixed coordinates and connects its buttons to browsing, the
 * single runs, the combined press and printing. Browsing and runs go through lockWait_, which
 * hands a HistoryLock to a callback; the callback works on the shared AppState and gives the lock
 * back before a message box can open. The window is itself the observer of the combined press, so
 * buttons and labels change run by run. shownNext_ and browsed_ remember how the target in the box
 * came about, and dataFilesChanged uses them to decide what to refresh.
 */
#include "prediction/prediction_window.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "payouts/payout_text.h"
#include "prediction/approx_run.h"
#include "prediction/candidate_odds.h"
#include "prediction/sheet_to_printer.h"
#include "store/draw_calendar.h"
#include "store/drawings_due.h"
#include "store/numbers.h"
#include "ui/busy_cursor.h"
#include "ui/controls.h"
#include "ui/writer_lock_wait.h"

namespace tevora::ui {

namespace {

// emptyLabels takes a span of label indexes, so this list lets a whole refresh use the same call
// as a single run.
constexpr std::array<int, kResultLabelCount> kAllLabels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// A core label text is single-byte; a never-written candidate (NUL) ends what is shown.
QString labelText(const std::string& text) {
    const std::string_view visible = visibleText(text);
    return QString::fromLatin1(visible.data(), static_cast<qsizetype>(visible.size()));
}

// The font in the designed size, made smaller where a substitute face is wider than the
// designed one, so that sample still fits width pixels.
QFont fittedFont(QFont font, const QString& sample, int width) {
    // Shrinks in quarter points, 12 to 11.75 to 11.5, and measures again each time. At 6 points it
    // stops even if the sample is still too wide, which also ends the loop for a width nothing
    // fits.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(sample) > width) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    return font;
}

QLineEdit* addWorkBox(QWidget* parent, const QString& name, int left, int top, int width) {
    QLineEdit* box = addLineBox(parent, name, left, top, width, 285);
    // The box shows this text until a run that brings a grid overwrites it in afterRun.
    box->setText(qtText("Text1"));
    box->setFont(uiFont(kGothic, 9));
    // Out of sight, so out of the Tab order too.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

}  // namespace

PredictionWindow::PredictionWindow(AppState& state, UiServices& services, QWidget* parent)
    : QWidget(parent), state_(state), services_(services) {
    setObjectName("frmexp");
    setWindowTitle(qtText("予想 by Tevora"));
    // The fixed size is what keeps the controls of buildHiddenControls out of view: they are
    // children of this window placed beyond these edges.
    setFixedSize(px(6120), px(5685));
    // Both build calls must precede the tab order below, which reads the pointers they set.
    buildVisibleControls();
    buildHiddenControls();
    // The target box first, then the runs, then browsing; whoever focuses the window focuses it.
    const std::array<QWidget*, 11> order = {txtkai_,
                                            cmdexp_,
                                            cmdprt_,
                                            runButton(PredictionRun::N3Approx),
                                            runButton(PredictionRun::N3Accum),
                                            runButton(PredictionRun::N4Approx),
                                            runButton(PredictionRun::N4Accum),
                                            cmdfdwn_,
                                            cmddwn_,
                                            cmdup_,
                                            cmdfup_};
    // Each call puts one widget right after the one before it, so the pairs have to be linked from
    // the front of the chain to its end.
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    setFocusProxy(txtkai_);
    txtkai_->setFocus();
    // textEdited comes from the user's typing and not from setText, so the window can write a
    // target into the box without losing these marks. A typed target clears both, and a later
    // change of the files then leaves it alone.
    connect(txtkai_, &QLineEdit::textEdited, this, [this] {
        shownNext_.clear();
        browsed_.clear();
    });
    // The bottom margin of the lower frames.
    lockWait_ = new WriterLockWait(this, QRect(px(120), px(5460), px(5880), px(225)));
    // Comes last because it writes into the boxes and labels created above, and its change of the
    // target also sets off showDate.
    load();
}

// The mark alone is not enough: afterRun may put another target into the box through setText,
// which does not clear shownNext_. Comparing the texts notices that.
bool PredictionWindow::followsNext() const {
    return !shownNext_.isEmpty() && txtkai_->text() == shownNext_;
}

void PredictionWindow::dataFilesChanged() {
    // A press is waiting for the lock, so this refresh gives way to it and is not made up for
    // here.
    if (lockWait_->waiting()) {
        return;
    }
    // A window that follows the next drawing moves along with the history: once 501 is registered,
    // the box goes from 501 to 502. False keeps a notice already given from popping up again.
    if (followsNext()) {
        load(false);
    } else if (!browsed_.isEmpty() && txtkai_->text() == browsed_) {
        // The drawing browsed to may have been registered or predicted meanwhile.
        browse(BrowseStep::Stay);
    }
}

// Creates lbly(index) at the given height and enters it in lbly_, the array through which runs and
// views find it. The index also picks the background, white for even and green for odd, so
// neighbouring rows differ.
QLabel* PredictionWindow::addResultLabel(QWidget* parent, int index, int top) {
    const std::string name = "lbly(" + std::to_string(index) + ")";
    // Nineteen characters of digits and spaces inside the border.
    const QFont font = fittedFont(uiFont(kPGothic, 12, true), "0000 0000 0000 0000", px(2535) - 4);
    QLabel* label = addBoxedLabel(parent, qtText(name), QString(), 360, top, 2535, 300, font,
                                  index % 2 == 0 ? kWhite : kResultGreen);
    lbly_[static_cast<std::size_t>(index)] = label;
    // The link may be unset; the label then simply has no ticket actions.
    if (services_.links.addTicketActions) {
        services_.links.addTicketActions(this, state_, services_, index, lbly_, txtkai_);
    }
    return label;
}

void PredictionWindow::buildVisibleControls() {
    const QFont browseFont = uiFont(kPGothic, 14.25, true);
    const QFont frameFont = uiFont(kGothic, 12);
    QGroupBox* target = addFrame(this, "frakai", "予想抽選回数", 0, 30, 3135, 885, frameFont);
    cmdfdwn_ = addButton(target, "cmdfdwn", "<<", 120, 300, 525, 435, browseFont);
    cmddwn_ = addButton(target, "cmddwn", "<", 720, 300, 435, 435, browseFont);
    txtkai_ = addLineBox(target, "txtkai", 1200, 300, 705, 450);
    txtkai_->setFont(uiFont(kGothic, 15.75, true));
    preferHalfWidthDigits(txtkai_);
    cmdup_ = addButton(target, "cmdup", ">", 1980, 300, 435, 435, browseFont);
    cmdfup_ = addButton(target, "cmdfup", ">>", 2460, 300, 555, 435, browseFont);

    cmdexp_ = addButton(this, "cmdexp", "連続予想", 3360, 60, 1395, 435, uiFont(kGothic, 14.25));
    cmdprt_ = addButton(this, "cmdprt", "印刷", 3360, 540, 1395, 435, uiFont(kGothic, 14.25));
    lbldate_ =
        addPlainLabel(this, "lbldate", QString(), 4800, 120, 1290, 720, uiFont(kGothic, 9), kNavy);
    lbldate_->setWordWrap(true);
    // The facts and lbldate_ must exist before the connection below, because the first text put
    // into txtkai_ already calls showDate, which uses both.
    facts_ = readFactsOrNone(state_.dataFolder);
    // textChanged, unlike textEdited, also fires for setText, so browsing and runs bring the date
    // up to date without a call of their own.
    connect(txtkai_, &QLineEdit::textChanged, this, &PredictionWindow::showDate);

    QGroupBox* result = addFrame(this, "frakekka", "抽選結果", 0, 960, 6105, 885, frameFont);
    const QFont gameFont = uiFont(kGothic, 14.25, true);
    addPlainLabel(result, "lblgame3", "ﾅﾝﾊﾞｰｽﾞ3", 240, 360, 1515, 315, gameFont, kNavy);
    const QFont numberFont = uiFont(kPGothic, 15.75, true);
    lbln3_ = addBoxedLabel(result, "lbln3", QString(), 1860, 300, 1020, 375, numberFont, kWhite);
    lbln3_->setAlignment(Qt::AlignCenter);
    addPlainLabel(result, "lblgame4", "ﾅﾝﾊﾞｰｽﾞ4", 3240, 360, 1515, 315, gameFont, kNavy);
    lbln4_ = addBoxedLabel(result, "lbln4", QString(), 4860, 300, 1020, 390, numberFont, kWhite);
    lbln4_->setAlignment(Qt::AlignCenter);

    const QFont small = uiFont(kGothic, 9);
    // A frame per run, with its button and its method's name; captions from the run table.
    struct RunFrame {
        const char* frame;
        const char* button;
        const char* way;
        int left;
        int top;
        int height;
        int buttonWidth;
        int wayLeft;
    };
    // Indexed by the value of PredictionRun, so the rows must stay in the enum's order: N3Approx,
    // N4Approx, N3Accum, N4Accum.
    const RunFrame runFrames[] = {
        {"fray31", "cmdy31", "lblway31", 0, 1860, 1605, 1065, 1440},
        {"fray41", "cmdy41", "lblway41", 0, 3480, 2175, 1065, 1440},
        {"fray32", "cmdy32", "lblway32", 3060, 1860, 1605, 1125, 1500},
        {"fray42", "cmdy42", "lblway42", 3060, 3480, 2175, 1065, 1440},
    };
    std::array<QGroupBox*, 4> frames{};
    // The frames are created in window order but stored under the enum's value, so frames and
    // cmdy_ can be looked up by run whatever this order is.
    for (PredictionRun run : kFrameOrder) {
        const auto r = static_cast<std::size_t>(run);
        const RunFrame& f = runFrames[r];
        const PredictionRunInfo& info = runInfo(run);
        frames[r] = addFrame(this, f.frame, info.frame, f.left, f.top, 3045, f.height, frameFont);
        cmdy_[r] = addButton(frames[r], f.button, info.button, 240, 300, f.buttonWidth, 405, small);
        const bool approx = info.method == PredictionMethod::Approx;
        addPlainLabel(frames[r], f.way, qtText(methodCaption(info.method)), f.wayLeft, 510, 1395,
                      225, small, approx ? kDarkGreen : kPurple);
    }
    QGroupBox* n3Approx = frames[static_cast<std::size_t>(PredictionRun::N3Approx)];
    QGroupBox* n4Approx = frames[static_cast<std::size_t>(PredictionRun::N4Approx)];
    QGroupBox* n3Accum = frames[static_cast<std::size_t>(PredictionRun::N3Accum)];
    QGroupBox* n4Accum = frames[static_cast<std::size_t>(PredictionRun::N4Accum)];

    const int tops[] = {780, 1080, 1380, 1680};
    // These indexes must agree with the labels in kPredictionRuns, by which beforeRun empties
    // them. For i = 2, lbly(2) and lbly(8) stand side by side at 1380.
    for (int i = 0; i < 4; ++i) {
        addResultLabel(n4Approx, i, tops[i]);
        addResultLabel(n4Accum, 6 + i, tops[i]);
    }
    // The N3 runs have two labels each, lbly(4) and lbly(5), lbly(10) and lbly(11), and use the
    // first two heights.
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
    // run is captured by value, since the loop variable is gone by the time a button is clicked.
    for (PredictionRun run : kContinuousOrder) {
        connect(runButton(run), &QPushButton::clicked, this, [this, run] { runOne(run); });
    }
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
        QGroupBox* frame =
            addFrame(this, QString(), f.caption, left, 5790, 1500, 2400, uiFont(kGothic, 12));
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
    // The boxes start at 6840, to the right of the window's width of 6120.
    constexpr int kBoxesLeft = kGridLeft + 600;
    constexpr int kBoxWidth = 495;
    addPlainLabel(this, QString(), "  0    1    2    3    4     5    6    7     8    9", kBoxesLeft,
                  120, 11 * kBoxWidth, 285, small, kBlack);
    const char* rowNames[] = {"1000", "100", "10", "1", ""};
    for (int row = 0; row < 5; ++row) {
        const int array = 4 - row;  // rows from txtpr4 down to txtpr0
        const int pointsTop = 420 + row * 300;
        const int ranksTop = 2220 + row * 300;
        addPlainLabel(this, QString(), rowNames[row], kGridLeft, pointsTop, 555, 285, small,
                      kBlack);
        addPlainLabel(this, QString(), rowNames[row], kGridLeft, ranksTop, 555, 285, small, kBlack);
        // Element 10 is the mean and gets a wider box. The rank grid below has no mean and ends at
        // 9.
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

// The date text depends on state_.now(), so it can go out of date while neither the target nor the
// files change.
void PredictionWindow::minutePassed() {
    showDate();
}

void PredictionWindow::showDate() {
    const std::string date = drawingDateText(facts_, txtkai_->text().toStdString(),
                                             state_.recordCount, state_.now(), "\n", "抽せん済み");
    // Without a date the label is left empty, so the heading does not stand there alone.
    lbldate_->setText(date.empty() ? QString() : qtText("抽選日\n" + date));
    // A prediction for a drawing already drawn is stored as made after it: the tip says why.
    const DrawingsDue due = drawingsDue(facts_, state_.recordCount, state_.now());
    // A clock that is behind takes precedence: its text replaces the one about due drawings.
    lbldate_->setToolTip(qtText(due.clockBehind ? clockBehindText(facts_, due, state_.recordCount)
                                                : dueDrawingsText(facts_, due)));
}

// Shows the next drawing as at opening, with a shared lock that openPredictionView takes itself
// and not through lockWait_. opening tells showView whether a notice equal to the last one is
// shown again.
void PredictionWindow::load(bool opening) {
    emptyLabels(kAllLabels);
    showView(openPredictionView(state_), opening);
    // Read back from the box and not from the view, so followsNext compares like with like.
    shownNext_ = txtkai_->text();
}

void PredictionWindow::browse(BrowseStep step) {
    if (lockWait_->waiting()) {
        return;  // the press before this one is still waiting to be carried out
    }
    // Cleared at the press, before the lock is granted: from here on the window no longer follows
    // the next drawing, even if the step ends there.
    shownNext_.clear();
    // Taken now because the callback may run later, when the box might hold something else. The
    // step then starts from what the user saw when pressing.
    const std::string typed = txtkai_->text().toStdString();
    lockWait_->take(state_.dataFolder, LockMode::Shared, [this, typed, step](HistoryLock lock) {
        const PredictionView view = browsePredictions(state_, typed, step, lock);
        lock = HistoryLock();  // other programs need not wait for the user to read the box
        emptyLabels(kAllLabels);
        // Staying is the refresh from dataFilesChanged and repeats no notice; a real step gives
        // its notice again.
        showView(view, step != BrowseStep::Stay);
        // Remembers where the step ended, not where it began: a forward step from 501 that wraps
        // leaves 51 here.
        browsed_ = txtkai_->text();
    });
}

// The order matters. setLabel reads the target box, the winning numbers and targetDrawn_, so these
// are set before the loop over the labels; otherwise colours and tips would belong to the drawing
// shown before.
void PredictionWindow::showView(const PredictionView& view, bool repeatNotice) {
    txtkai_->setText(qtText(view.txtkai));
    lbln3_->setText(qtText(view.lbln3));
    lbln4_->setText(qtText(view.lbln4));
    showEvidence();
    for (int label : kAllLabels) {
        setLabel(label, view.labels[static_cast<std::size_t>(label)]);
    }
    // A refresh repeats no notice the window already gave.
    const bool repeated = !repeatNotice && view.notice == lastNotice_;
    // Stored even when there is no notice, so one that goes away and comes back counts as new and
    // is shown again. The comparison above has to come first.
    lastNotice_ = view.notice;
    if (view.notice && !repeated) {
        services_.messages.show(this, *view.notice);
    }
}

void PredictionWindow::showEvidence() {
    // The window never waits for a tooltip: the link reads only when the files are free.
    const auto& tipOf = services_.links.savedPredictionsTip;
    const std::optional<SavedPredictionsTip> tip = tipOf ? tipOf(state_.dataFolder) : std::nullopt;
    // No link, or files in use: the tooltip already set stays.
    if (!tip) {
        return;
    }
    const std::optional<int> target = numberBoxValue(txtkai_->text().toStdString());
    // With 500 drawings in the tip, target 500 counts as drawn and 501 does not. Text that is no
    // number counts as not drawn.
    targetDrawn_ = target && *target <= tip->drawings;
    setToolTip(qtText(tip->text));
}

void PredictionWindow::emptyLabels(std::span<const int> labels) {
    for (int label : labels) {
        QLabel* l = lbly_[static_cast<std::size_t>(label)];
        l->clear();
        l->setToolTip(QString());
        // Draws at once, because a run that follows keeps the event loop from painting until it
        // ends.
        l->repaint();
    }
}

// Sets the text, its colour and its tip together, all worked out from the winning numbers, target
// and facts the window holds at this moment. A caller that changes the target must therefore do so
// first.
void PredictionWindow::setLabel(int index, const std::string& text) {
    QLabel* label = lbly_[static_cast<std::size_t>(index)];
    label->setText(labelText(text));
    // For a drawing already drawn the label says whether it hit, in colour, without moving.
    const QLabel* winning = resultLabelGame(index) == Game::N3 ? lbln3_ : lbln4_;
    const std::vector<LabelHit> hits = resultLabelHits(index, text, winning->text().toStdString());
    const bool straight =
        std::any_of(hits.begin(), hits.end(), [](const LabelHit& hit) { return hit.straight; });
    // One straight hit is enough for red, even beside hits that are not straight. Other hits give
    // blue, none gives black.
    setTextColour(label, hits.empty() ? kBlack : straight ? kRed : kBlue);
    const std::string named = labelHitsText(index, hits);
    const std::string odds = resultLabelOddsText(index, text, targetDrawn_);
    const Game game = resultLabelGame(index);
    const std::optional<int> target = numberBoxValue(txtkai_->text().toStdString());
    const std::string payouts =
        candidatePayoutText(payoutModels_.of(facts_), game, combinationsInText(game, text),
                            recentNumbers(facts_, game, target.value_or(0)));
    std::string tip;
    // Joins the parts that are not empty with line breaks. With no hits, the tip starts directly
    // with the odds and has no blank first line.
    for (const std::string* part : {&named, &odds, &payouts}) {
        tip += part->empty() ? "" : (tip.empty() ? "" : "\n") + *part;
    }
    label->setToolTip(qtText(tip));
}

QPushButton* PredictionWindow::runButton(PredictionRun run) const {
    return cmdy_[static_cast<std::size_t>(run)];
}

// Marks the run's button as busy, for a refused run too; afterRun puts the caption back. Called by
// the combined press as its observer and by runOne directly.
void PredictionWindow::beforeRun(PredictionRun run, bool accepted) {
    QPushButton* button = runButton(run);
    button->setText(qtText("予想中"));
    button->repaint();
    // A refused run leaves the labels as they are.
    if (accepted) {
        emptyLabels(runInfo(run).labels);
    }
}

void PredictionWindow::afterRun(PredictionRun run, const PredictionRunOutcome& outcome) {
    // The target goes in before the labels, because setLabel works out hits and payouts for the
    // number in this box.
    txtkai_->setText(qtText(outcome.txtkai));
    for (const LabelText& label : outcome.labels) {
        setLabel(label.label, label.text);
    }
    // Not every outcome carries the grids. Without one the boxes keep the texts of the last run
    // that did.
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
    // Done for a refused run as well, since beforeRun changed the caption whether or not the run
    // was accepted.
    runButton(run)->setText(qtText(runInfo(run).button));
}

void PredictionWindow::runAll() {
    const std::string typed = txtkai_->text().toStdString();
    // Decided at the press from the box as it stands, because the callback may run only after a
    // wait. A window that follows the next drawing asks for whichever is next then; any other
    // target is taken as typed.
    const PressTarget target = followsNext() ? PressTarget::NextDrawing : PressTarget::AsTyped;
    lockWait_->take(state_.dataFolder, [this, typed, target](HistoryLock lock) {
        // The lambda called on the spot limits busy to the computation, so the busy cursor is gone
        // before a message box opens.
        const ContinuousOutcome outcome = [&] {
            BusyCursor busy;
            return runContinuousPrediction(state_, typed, lock, this, target);
        }();
        lock = HistoryLock();  // other programs need not wait for the user to read the box
        if (target == PressTarget::NextDrawing) {
            shownNext_ = txtkai_->text();  // the next drawing as the press found it
        }
        // At most one box appears: the unreadable history is mentioned when the press has no
        // notice of its own.
        if (outcome.notice) {
            services_.messages.show(this, *outcome.notice);
        } else if (outcome.unreadableHistory) {
            services_.messages.show(this, *outcome.unreadableHistory);
        }
    });
}

// runPrediction is given no observer, so this method makes the calls around it itself. Text and
// run are captured by value, as the callback may come after this method has returned.
void PredictionWindow::runOne(PredictionRun run) {
    const std::string typed = txtkai_->text().toStdString();
    lockWait_->take(state_.dataFolder, [this, run, typed](HistoryLock lock) {
        PredictionRunOutcome outcome;
        {
            // Whether the run will be accepted is asked beforehand, because the labels have to be
            // emptied before the computation starts and not after it.
            beforeRun(run, predictionRunAccepted(state_, run, typed));
            BusyCursor busy;
            outcome = runPrediction(state_, run, typed, lock);
        }
        lock = HistoryLock();  // other programs need not wait for the user to read the box
        afterRun(run, outcome);
        if (outcome.notice) {
            services_.messages.show(this, *outcome.notice);
        }
    });
}

// The target is handed over as the box's text, without being turned into a number here.
void PredictionWindow::printSheet() {
    printPredictionSheet(state_, services_, *cmdprt_, txtkai_->text());
}

}  // namespace tevora::ui
