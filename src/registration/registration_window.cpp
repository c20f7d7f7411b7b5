/*
 * Builds the registration window and ties its boxes to the history. A text change in an entry box
 * recomputes the hidden column codes, and the register button gathers those codes with the entries
 * and the drawing number for registerDrawing. Browsing, refreshing a browsed drawing and
 * registering go through lockWait_, whose callback may run after a wait, so what they need is
 * captured at the press. followsLast_, shownLast_ and browsed_ record where the shown text came
 * from, and a change of the data files replaces the boxes' contents only while the user has not
 * touched them.
 */
#include "registration/registration_window.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "registration/browse.h"
#include "registration/entry_codes.h"
#include "registration/registration_question.h"
#include "store/draw_calendar.h"
#include "store/drawings_due.h"
#include "store/numbers.h"
#include "ui/controls.h"
#include "ui/writer_lock_wait.h"

namespace tevora::ui {

namespace {

// The game labels above the entry boxes.
QLabel* addGameLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                     int width, int height) {
    QLabel* label = addLabel(parent, name, caption, left, top, width, height);
    label->setFont(uiFont(kGothic, 12, true));
    setTextColour(label, kNavy);
    return label;
}

std::string textOf(const QLineEdit* box) {
    return box->text().toStdString();
}

}  // namespace

// The order matters: the controls and the hidden code boxes exist before the signals are
// connected, and the signals are connected before showLoad writes into the boxes, because that
// write is what fills the code boxes and the date.
RegistrationWindow::RegistrationWindow(AppState& state, UiServices& services, QWidget* parent)
    : QWidget(parent), state_(state), services_(services) {
    setObjectName("frmregist");
    setWindowTitle(qtText("当選数字登録 for Tevora"));
    setFixedSize(px(3165), px(2985));
    setFont(uiFont(kGothic, 12));

    QGroupBox* frame1 = addFrame(this, "Frame1", "抽選回数", 60, 60, 3045, 885);
    const QFont browseFont = uiFont(kPGothic, 14.25, true);
    QPushButton* cmdfdwn = addButton(frame1, "cmdfdwn", "<<", 90, 300, 555, 435);
    QPushButton* cmddwn = addButton(frame1, "cmddwn", "<", 660, 300, 435, 435);
    txtkai_ = addLineBox(frame1, "txtkai", 1110, 300, 855, 450);
    QPushButton* cmdup = addButton(frame1, "cmdup", ">", 1980, 300, 435, 435);
    QPushButton* cmdfup = addButton(frame1, "cmdfup", ">>", 2430, 300, 555, 435);
    for (QPushButton* button : {cmdfdwn, cmddwn, cmdup, cmdfup}) {
        button->setFont(browseFont);
    }
    const QFont entryFont = uiFont(kGothic, 15.75, true);
    txtkai_->setFont(entryFont);
    lbldate_ = addLabel(frame1, "lbldate", "", 1110, 60, 1875, 225);
    lbldate_->setFont(uiFont(kGothic, 9));
    lbldate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QGroupBox* frame2 = addFrame(this, "Frame2", "当選数字", 60, 990, 3045, 1395);
    label1_ = addGameLabel(frame2, "Label1", "ﾅﾝﾊﾞｰｽﾞ3", 300, 420, 1155, 255);
    txtn3_ = addLineBox(frame2, "txtn3", 300, 720, 1035, 450);
    label2_ = addGameLabel(frame2, "Label2", "ﾅﾝﾊﾞｰｽﾞ4", 1680, 420, 1095, 255);
    txtn4_ = addLineBox(frame2, "txtn4", 1680, 720, 1035, 450);
    // The length counts characters, so a full-width digit takes one place like a half-width one
    // and still reaches the check that explains it.
    txtn3_->setMaxLength(kN3EntryLength);
    txtn4_->setMaxLength(kN4EntryLength);
    for (QLineEdit* box : {txtkai_, txtn3_, txtn4_}) {
        preferHalfWidthDigits(box);
    }
    txtn3_->setFont(entryFont);
    txtn4_->setFont(entryFont);
    // In the title row of the numbers' frame, as the date is in the drawing frame's: how many
    // drawings are drawn but not registered, a link into まとめて登録.
    lbldue_ = addLabel(frame2, "lbldue", "", 1110, 60, 1875, 225);
    lbldue_->setFont(uiFont(kGothic, 9));
    lbldue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(lbldue_, kRed);
    lbldue_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Set after the interaction flags, because QLabel picks a focus policy of its own when
    // keyboard links are switched on. With Tab focus a click on the link does not take the focus
    // out of a box.
    lbldue_->setFocusPolicy(Qt::TabFocus);

    QPushButton* cmdok = addButton(this, "cmdok", "登録", 180, 2460, 1245, 465);
    QPushButton* cmdend = addButton(this, "cmdend", "終了", 1680, 2460, 1275, 465);

    // Work storage for the column codes, below the bottom edge where the user never sees it.
    const char* const n3Names[] = {"txth33", "txth32", "txth31"};
    const char* const n4Names[] = {"txth44", "txth43", "txth42", "txth41"};
    // Index i here is index i of the codes changeN3 writes and of n3CodeTexts, so the name order
    // must stay as it is. The tops 3120 and 3630 lie below the fixed height of 2985.
    for (std::size_t i = 0; i < txth3_.size(); ++i) {
        txth3_[i] = addLineBox(this, n3Names[i], 90 + 480 * static_cast<int>(i), 3120, 300, 450);
    }
    for (std::size_t i = 0; i < txth4_.size(); ++i) {
        txth4_[i] = addLineBox(this, n4Names[i], 90 + 480 * static_cast<int>(i), 3630, 300, 450);
    }
    // Without this, Tab or a click could carry the focus into a box that is not on screen.
    for (QLineEdit* box : txth3_) {
        box->setFocusPolicy(Qt::NoFocus);
    }
    for (QLineEdit* box : txth4_) {
        box->setFocusPolicy(Qt::NoFocus);
    }

    // The window opens on the drawing box, so no entry box is emptied before the user asks.
    setFocusProxy(txtkai_);
    setTabOrder(txtkai_, txtn3_);
    setTabOrder(txtn3_, txtn4_);
    setTabOrder(txtn4_, cmdok);
    setTabOrder(cmdok, cmdend);
    setTabOrder(cmdend, cmdfdwn);
    setTabOrder(cmdfdwn, cmddwn);
    setTabOrder(cmddwn, cmdup);
    setTabOrder(cmdup, cmdfup);
    setTabOrder(cmdfup, lbldue_);

    connect(cmdfdwn, &QPushButton::clicked, this, [this] { browse(BrowseStep::FastBack); });
    connect(cmddwn, &QPushButton::clicked, this, [this] { browse(BrowseStep::Back); });
    connect(cmdup, &QPushButton::clicked, this, [this] { browse(BrowseStep::Forward); });
    connect(cmdfup, &QPushButton::clicked, this, [this] { browse(BrowseStep::FastForward); });
    // textChanged also fires when the program sets a text, so the date and the codes follow a
    // browsed drawing as well as typing.
    connect(txtkai_, &QLineEdit::textChanged, this, &RegistrationWindow::showDate);
    connect(txtn3_, &QLineEdit::textChanged, this, &RegistrationWindow::changeN3);
    connect(txtn4_, &QLineEdit::textChanged, this, &RegistrationWindow::changeN4);
    connect(cmdok, &QPushButton::clicked, this, &RegistrationWindow::registerEntry);
    connect(cmdend, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    // The link's target text is dropped here, since the signal takes no argument; what the href
    // says makes no difference.
    connect(lbldue_, &QLabel::linkActivated, this, &RegistrationWindow::catchUpRequested);
    txtkai_->installEventFilter(this);
    txtn3_->installEventFilter(this);
    txtn4_->installEventFilter(this);

    // textEdited fires for the user's typing but not for setText, so showing a drawing does not
    // end the following of the last one.
    connect(txtkai_, &QLineEdit::textEdited, this, [this] { followsLast_ = false; });
    // Over the two buttons, in two lines: the window is narrow, and the press is waiting anyway.
    lockWait_ = new WriterLockWait(this, QRect(px(120), px(2430), px(2925), px(525)));

    // The entry boxes are still empty and have sent no textChanged, so the codes of an empty entry
    // are written by hand.
    changeN3();
    changeN4();
    showLoad(true);
}

// Reads the facts and loads the drawing the window starts from, both on opening and when the data
// files change. When the load brings no view, the boxes keep their text and shownLast_ is taken
// from that.
void RegistrationWindow::showLoad(bool opening) {
    facts_ = readFactsOrNone(state_.dataFolder);
    const BrowseOutcome load = loadRegistrationDue(state_, facts_, state_.now());
    if (load.view) {
        showDrawing(*load.view);
    }
    // The date follows from txtkai_ changing, but no signal drives the line of due drawings, so it
    // is renewed here.
    showDue();
    shownLast_ = txtkai_->text();
    followsLast_ = true;
    // A refresh repeats no notice the window already gave.
    const bool repeated = !opening && load.notice == lastLoadNotice_;
    // A load without a notice clears the memory. A notice met on loads 1, 2 and 4, but not on 3,
    // is given at 1, kept silent at 2 and given again at 4.
    lastLoadNotice_ = load.notice;
    // On opening this runs inside the constructor, before the window is on screen, so the notice
    // waits for showEvent.
    if (opening) {
        loadNotice_ = load.notice;
    } else if (load.notice && !repeated) {
        services_.messages.show(this, *load.notice);
    }
}

// Decides whether changed files may replace what the boxes show. A waiting press blocks it, so the
// boxes do not change under that press; otherwise the last drawing is reloaded if it is still
// followed, or a browsed one if all three boxes are as the browse left them. Text of the user's
// own matches neither case and stays.
void RegistrationWindow::dataFilesChanged() {
    if (lockWait_->waiting()) {
        return;
    }
    if (followsLast_ && txtkai_->text() == shownLast_) {
        showLoad(false);
    } else if (!browsed_.isEmpty() &&
               browsed_ == QStringList{txtkai_->text(), txtn3_->text(), txtn4_->text()}) {
        // The drawing browsed to, untouched since, may have been registered meanwhile.
        refreshBrowsed();
    }
}

void RegistrationWindow::refreshBrowsed() {
    const std::string typed = textOf(txtkai_);
    // The callback may come later, so the number is taken now and the boxes are compared with
    // browsed_ once more when the result arrives. A notice from this quiet reading is not shown.
    lockWait_->take(state_.dataFolder, LockMode::Shared, [this, typed](HistoryLock lock) {
        const BrowseOutcome outcome = browseDrawings(state_, typed, BrowseStep::Stay, lock);
        lock = HistoryLock();
        // Typing meanwhile wins over the refresh.
        if (outcome.view &&
            browsed_ == QStringList{txtkai_->text(), txtn3_->text(), txtn4_->text()}) {
            showDrawing(*outcome.view);
            // Remembered anew, so that the next change of the files still finds the boxes
            // untouched.
            browsed_ = {txtkai_->text(), txtn3_->text(), txtn4_->text()};
        }
    });
}

// Both texts depend on the current time. They are renewed from the facts already held, without
// reading a file.
void RegistrationWindow::minutePassed() {
    showDate();
    showDue();
}

void RegistrationWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (loadNotice_) {
        // Copied and cleared before the message opens, because the window can get another show
        // event while the box is up and would then give the same notice twice.
        const Notice notice = *loadNotice_;
        loadNotice_.reset();
        services_.messages.show(this, notice);
    }
}

// Watches the focus of the three boxes and passes the event on, so the boxes still handle it
// themselves.
bool RegistrationWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    // A message box or another window coming and going is no move between the boxes.
    const auto passing = [event] {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    };
    // The test for a focus event must stand first: passing() casts the event to QFocusEvent, which
    // holds for these two types.
    if ((in || out) && !passing()) {
        if (watched == txtn3_ || watched == txtn4_) {
            auto* box = static_cast<QLineEdit*>(watched);
            QLabel* label = watched == txtn3_ ? label1_ : label2_;
            if (in) {
                // Entering an entry box starts from an empty box.
                setTextColour(label, watched == txtn3_ ? kRed : kGreen);
                // clear() sends no textEdited, so the flag is dropped by hand. Left set, a change
                // of the files could fill the box again while the user is entering numbers.
                followsLast_ = false;
                box->clear();
                setBackground(box, QColor());
            } else {
                setTextColour(label, kNavy);
            }
        } else if (watched == txtkai_ && in) {
            // The drawing box keeps its text when entered and loses just the red of a refusal.
            setBackground(txtkai_, QColor());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RegistrationWindow::browse(BrowseStep step) {
    if (lockWait_->waiting()) {
        return;  // the press before this one is still waiting to be carried out
    }
    followsLast_ = false;
    // Moves the focus out of an entry box before it is filled, so the label returns to navy and
    // the new digits do not sit in a box being entered.
    txtkai_->setFocus();
    const std::string typed = textOf(txtkai_);
    lockWait_->take(state_.dataFolder, LockMode::Shared, [this, typed, step](HistoryLock lock) {
        const BrowseOutcome outcome = browseDrawings(state_, typed, step, lock);
        lock = HistoryLock();  // other programs need not wait for the user to read the box
        if (outcome.view) {
            showDrawing(*outcome.view);
            // Read back from the boxes rather than from the view, because later comparisons are
            // made with the text as the boxes hold it, cut to their maximum length.
            browsed_ = {txtkai_->text(), txtn3_->text(), txtn4_->text()};
        }
        // Takes away the red of an earlier refusal, also when the browse found nothing to show.
        for (QLineEdit* box : {txtkai_, txtn3_, txtn4_}) {
            setBackground(box, QColor());
        }
        if (outcome.notice) {
            services_.messages.show(this, *outcome.notice);
        }
    });
}

// Each changed text sends textChanged, which brings the date and the column codes along; callers
// need not renew them.
void RegistrationWindow::showDrawing(const RegistrationView& view) {
    txtkai_->setText(qtText(view.txtkai));
    txtn4_->setText(qtText(view.txtn4));
    txtn3_->setText(qtText(view.txtn3));
}

void RegistrationWindow::showDate() {
    lbldate_->setText(qtText(
        drawingDateText(facts_, txtkai_->text().toStdString(), state_.recordCount, state_.now())));
}

void RegistrationWindow::showDue() {
    const DrawingsDue due = drawingsDue(facts_, state_.recordCount, state_.now());
    const QString line = qtText(dueShortText(due));
    // Rich text is used just for the link. With nothing due the label holds plain text, so there
    // is nothing to activate.
    lbldue_->setTextFormat(due.dueCount() > 0 ? Qt::RichText : Qt::PlainText);
    lbldue_->setText(due.dueCount() > 0
                         ? QString("<a href=\"catchup\" style=\"color:#ff0000\">%1</a>")
                               .arg(line.toHtmlEscaped())
                         : line);
    lbldue_->setToolTip(qtText(due.clockBehind ? clockBehindText(facts_, due, state_.recordCount)
                                               : dueDrawingsText(facts_, due)));
}

// Keeps the hidden boxes in step with the entry. registerEntry reads the codes back from these
// boxes instead of computing them again, so a change of the entry that bypassed this would
// register the wrong codes.
void RegistrationWindow::changeN3() {
    const auto codes = changeN3Entry(state_, textOf(txtn3_));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        txth3_[i]->setText(qtText(codes[i]));
    }
}

void RegistrationWindow::changeN4() {
    const auto codes = changeN4Entry(state_, textOf(txtn4_));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        txth4_[i]->setText(qtText(codes[i]));
    }
}

// Asks first, then checks the entries, then takes the lock. The question comes back empty for
// entries that fail their checks, so these fall through to the refusal below.
void RegistrationWindow::registerEntry() {
    if (lockWait_->waiting()) {
        return;  // the press before this one is still waiting to be carried out
    }
    RegistrationInput input{textOf(txtkai_), textOf(txtn3_), textOf(txtn4_), {}, {}};
    for (std::size_t i = 0; i < txth3_.size(); ++i) {
        input.n3CodeTexts[i] = textOf(txth3_[i]);
    }
    for (std::size_t i = 0; i < txth4_.size(); ++i) {
        input.n4CodeTexts[i] = textOf(txth4_[i]);
    }
    if (const std::optional<Notice> question = registrationQuestion(state_, input)) {
        // Declining leaves the boxes as they are and sends no historyWritten.
        if (!services_.messages.ask(this, *question)) {
            return;
        }
    }
    // Checked before the lock, so a mistyped entry is refused at once instead of after a wait for
    // another program.
    if (const std::optional<RegistrationOutcome> refusal = entryRefusal(input)) {
        showRegistration(*refusal);
        return;
    }
    lockWait_->take(state_.dataFolder, [this, input](HistoryLock lock) {
        // A lock that is not held comes back from here as a refusal with its own notice, so it
        // needs no branch.
        const RegistrationOutcome outcome = registerDrawing(state_, input, lock);
        lock = HistoryLock();  // other programs need not wait for the user to read the box
        showRegistration(outcome);
    });
}

// The common end of a registration, including one refused before any file was opened; listeners
// get historyWritten in that case too.
void RegistrationWindow::showRegistration(const RegistrationOutcome& outcome) {
    services_.messages.show(this, outcome.notice);
    Q_EMIT historyWritten();
    showDate();  // a drawing just stored is no longer planned
    showDue();
    // The red stays until the box is entered or a browse finishes. A success or a file failure
    // marks no box.
    if (QLineEdit* box = boxOf(outcome.markRed)) {
        setBackground(box, kRed);
    }
}

QLineEdit* RegistrationWindow::boxOf(RegistrationBox box) const {
    switch (box) {
        case RegistrationBox::Kai:
            return txtkai_;
        case RegistrationBox::N3:
            return txtn3_;
        case RegistrationBox::N4:
            return txtn4_;
        case RegistrationBox::None:
            break;
    }
    return nullptr;
}

}  // namespace tevora::ui
