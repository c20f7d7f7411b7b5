/*
 * Shows the planner's controls and redraws the table from them. Each change goes through plan,
 * which gathers the controls with form, asks plannerView for a new view_ and fills the table and
 * labels from it. The source buttons set source_ and plan aloud, while edits of the other controls
 * plan quietly with the source chosen last. addToLog plans once more and stores the tickets held
 * in view_, so what is saved matches the controls at that moment. facts_ must be loaded before the
 * first plan.
 */
#include "planner/planner_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "store/drawings_due.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "tickets/ticket_controls.h"
#include "tickets/ticket_log.h"
#include "ui/controls.h"
#include "ui/look.h"

namespace tevora::ui {

namespace {

// Indexed by the row chosen in cmbshape_, so its order must match the items the constructor adds
// there.
constexpr PlanShape kShapes[] = {PlanShape::Any, PlanShape::AllDifferent, PlanShape::Repeated,
                                 PlanShape::AllEqual};

QLabel* caption(QWidget* parent, const char* text) {
    return new QLabel(qtText(text), parent);
}

// Trimming makes a box holding only spaces count as empty, which plannerView reads as the default
// for most boxes instead of a wrong entry.
std::string textOf(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

}  // namespace

PlannerWindow::PlannerWindow(AppState& state, UiServices& services, QWidget* parent)
    : QWidget(parent), state_(state), services_(services) {
    setObjectName("frmplan");
    setWindowTitle(qtText("買い目の計画 by Tevora"));
    setFont(uiFont(kGothic, 10.5));
    resize(px(11000), px(8000));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    cmbgame_ = gameBox(this);
    cmbkind_ = playKindBox(this);
    txtkai_ = addLineBox(this, "txtkai");
    txtkai_->setFixedWidth(56);
    txtunits_ = addLineBox(this, "txtunits");
    txtunits_->setFixedWidth(32);
    // Set before the signals are connected, so this does not start a plan while widgets are still
    // missing.
    txtunits_->setText("1");
    top->addWidget(caption(this, "第"));
    top->addWidget(txtkai_);
    top->addWidget(caption(this, "回"));
    top->addWidget(cmbgame_);
    top->addWidget(cmbkind_);
    top->addWidget(txtunits_);
    top->addWidget(caption(this, "口ずつ"));
    top->addStretch(1);
    layout->addLayout(top);

    auto* typed = new QHBoxLayout;
    txtnumbers_ = addLineBox(this, "txtnumbers");
    txtnumbers_->setPlaceholderText(qtText("1234,5678"));
    cmdtyped_ = addButton(this, "cmdtyped", qtText("入力した数字"));
    cmdcandidates_ = addButton(this, "cmdcandidates", qtText("予想の候補"));
    typed->addWidget(caption(this, "数字"));
    typed->addWidget(txtnumbers_, 1);
    typed->addWidget(cmdtyped_);
    typed->addWidget(cmdcandidates_);
    layout->addLayout(typed);

    auto* filters = new QHBoxLayout;
    filters->addWidget(caption(this, "各桁の数字"));
    // The boxes are named txtcol1 to txtcol4, one for each place from the left; the index in
    // txtcol_ is one less than the number in the name.
    for (std::size_t p = 0; p < txtcol_.size(); ++p) {
        txtcol_[p] =
            addLineBox(this, qtText("txtcol" + decimalText(static_cast<long long>(p) + 1)));
        txtcol_[p]->setFixedWidth(88);
        txtcol_[p]->setPlaceholderText(qtText("0〜9"));
        filters->addWidget(txtcol_[p]);
    }
    txtsumlow_ = addLineBox(this, "txtsumlow");
    txtsumlow_->setFixedWidth(32);
    txtsumhigh_ = addLineBox(this, "txtsumhigh");
    txtsumhigh_->setFixedWidth(32);
    filters->addWidget(caption(this, "合計"));
    filters->addWidget(txtsumlow_);
    filters->addWidget(caption(this, "〜"));
    filters->addWidget(txtsumhigh_);
    cmbshape_ = new QComboBox(this);
    cmbshape_->setObjectName("cmbshape");
    cmbshape_->addItems({qtText("形を問わない"), qtText("数字がすべて違う"),
                         qtText("同じ数字を含む"), qtText("ゾロ目")});
    filters->addWidget(cmbshape_);
    filters->addStretch(1);
    layout->addLayout(filters);

    // The exclusions get a row of their own: on one row with the columns they ran out of the
    // window at its opening size.
    auto* exclusions = new QHBoxLayout;
    chkdate_ = new QCheckBox(qtText("日付に見える数字を除く"), this);
    chkdate_->setObjectName("chkdate");
    exclusions->addWidget(chkdate_);
    txtrecent_ = addLineBox(this, "txtrecent");
    txtrecent_->setFixedWidth(32);
    exclusions->addWidget(caption(this, "直前"));
    exclusions->addWidget(txtrecent_);
    exclusions->addWidget(caption(this, "回の数字を除く"));
    cmdfilter_ = addButton(this, "cmdfilter", qtText("条件で選ぶ"));
    exclusions->addWidget(cmdfilter_);
    exclusions->addStretch(1);
    layout->addLayout(exclusions);

    chkpayout_ = new QCheckBox(qtText("配当の見込みの高い順に並べる"), this);
    chkpayout_->setObjectName("chkpayout");
    layout->addWidget(chkpayout_);

    tblplan_ = new QTableWidget(this);
    tblplan_->setObjectName("tblplan");
    tblplan_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblplan_->verticalHeader()->hide();
    tblplan_->setFont(uiFont(kGothic, 9));
    tblplan_->setTabKeyNavigation(false);
    tblplan_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(tblplan_, 1);

    lblsummary_ = new QLabel(this);
    lblsummary_->setObjectName("lblsummary");
    lblsummary_->setWordWrap(true);
    layout->addWidget(lblsummary_);
    auto* bottom = new QHBoxLayout;
    lblnote_ = new QLabel(this);
    lblnote_->setObjectName("lblnote");
    lblnote_->setWordWrap(true);
    lblnote_->setFont(uiFont(kGothic, 9));
    cmdadd_ = addButton(this, "cmdadd", qtText("購入記録に追加"));
    bottom->addWidget(lblnote_, 1);
    bottom->addWidget(cmdadd_);
    layout->addLayout(bottom);

    connect(cmdtyped_, &QPushButton::clicked, this, [this] { useSource(PlanSource::Typed); });
    // Typed numbers are planned on Enter or by the button. This box is left out of the quiet
    // connections below, so a half-typed number is not refused at each key.
    connect(txtnumbers_, &QLineEdit::returnPressed, this, [this] { useSource(PlanSource::Typed); });
    connect(cmdcandidates_, &QPushButton::clicked, this,
            [this] { useSource(PlanSource::Candidates); });
    connect(cmdfilter_, &QPushButton::clicked, this, [this] { useSource(PlanSource::Filters); });
    // A change of any control plans again at once, quietly: the "注意" waits for a button.
    const auto quietly = [this] { plan(false); };
    for (QComboBox* combo : {cmbgame_, cmbkind_, cmbshape_}) {
        connect(combo, &QComboBox::currentIndexChanged, this, quietly);
    }
    for (QLineEdit* edit : {txtkai_, txtunits_, txtsumlow_, txtsumhigh_, txtrecent_}) {
        connect(edit, &QLineEdit::textChanged, this, quietly);
    }
    for (QLineEdit* edit : txtcol_) {
        connect(edit, &QLineEdit::textChanged, this, quietly);
    }
    for (QCheckBox* check : {chkdate_, chkpayout_}) {
        connect(check, &QCheckBox::toggled, this, quietly);
    }
    connect(cmdadd_, &QPushButton::clicked, this, &PlannerWindow::addToLog);
    // Opened, the window starts at its first control, as the others do.
    setFocusProxy(cmbgame_);
    // A player plans for the next drawing to come, not for one already drawn.
    facts_ = readFactsOrNone(state_.dataFolder);
    // Changing this text fires the quiet plan connected above and so fills the table for the first
    // time. That is why facts_ is read just before it and the connections are already made.
    txtkai_->setText(
        qtText(decimalText(drawingsDue(facts_, state_.recordCount, state_.now()).nextDraw)));
}

// The target box is left as it is, so a drawing the user typed survives a change of the data
// files.
void PlannerWindow::reload() {
    facts_ = readFactsOrNone(state_.dataFolder);
    plan(false);
}

PlannerForm PlannerWindow::form() const {
    PlannerForm f;
    // Row 1 is N4; any other index, even -1 for no choice, falls back to N3.
    f.game = cmbgame_->currentIndex() == 1 ? Game::N4 : Game::N3;
    f.kind = chosenPlayKind(cmbkind_);
    f.target = textOf(txtkai_);
    f.units = textOf(txtunits_);
    f.source = source_;
    f.numbers = textOf(txtnumbers_);
    for (std::size_t p = 0; p < txtcol_.size(); ++p) {
        f.columns[p] = textOf(txtcol_[p]);
    }
    f.sumLow = textOf(txtsumlow_);
    f.sumHigh = textOf(txtsumhigh_);
    // A combo box without a choice reports -1; it is raised to 0 so that the lookup stays inside
    // kShapes and means any shape.
    f.shape = kShapes[std::max(0, cmbshape_->currentIndex())];
    f.excludeDateLike = chkdate_->isChecked();
    f.excludeRecent = textOf(txtrecent_);
    f.byPayout = chkpayout_->isChecked();
    // Read only when the candidates are in use, because storedCandidates goes to the data folder
    // and form runs on nearly every edit.
    if (source_ == PlanSource::Candidates) {
        const std::optional<int16_t> target = numberBoxValue(f.target);
        // Without a usable number in the target box, the lookup takes the drawing after the last
        // registered: with 100 registered, 101.
        f.candidates =
            storedCandidates(state_.dataFolder, f.game, target ? *target : state_.recordCount + 1);
    }
    return f;
}

void PlannerWindow::useSource(PlanSource source) {
    // Remembered, so later quiet plans keep working from the source whose button was pressed last.
    source_ = source;
    plan(true);
}

// Rebuilds view_ and everything shown from it. With tell a notice also opens as a message; without
// it the notice appears only in the summary label, so typing is not interrupted.
void PlannerWindow::plan(bool tell) {
    // The fourth place exists only for N4. Its text is kept while disabled, and readFilter does
    // not look at it for N3.
    txtcol_[3]->setEnabled(cmbgame_->currentIndex() == 1);
    view_ = plannerView(form(), models_.of(facts_), facts_, state_.recordCount);
    // Clearing removes cells and headers but not the table's size, so the counts are set anew. The
    // column count must come before the labels, since labels beyond the last column are dropped.
    tblplan_->clear();
    tblplan_->setColumnCount(static_cast<int>(view_.header.size()));
    QStringList header;
    for (const std::string& h : view_.header) {
        header << qtText(h);
    }
    tblplan_->setHorizontalHeaderLabels(header);
    tblplan_->setRowCount(static_cast<int>(view_.rows.size()));
    for (std::size_t r = 0; r < view_.rows.size(); ++r) {
        for (std::size_t c = 0; c < view_.rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(qtText(view_.rows[r][c]));
            // Figures in columns 2, 4, 5 and 6 go to the right; the number, the kind and the
            // interval in column 3 stay on the left.
            item->setTextAlignment(c >= 2 && c != 3 ? Qt::AlignRight | Qt::AlignVCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it at the next clear.
            tblplan_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    tblplan_->resizeColumnsToContents();
    lblsummary_->setText(qtText(view_.notice ? view_.notice->text : view_.summary));
    lblnote_->setText(qtText(view_.note));
    // A refused form and a plan without lines both leave nothing to add, so the button is off in
    // either case.
    cmdadd_->setEnabled(!view_.notice && !view_.plan.lines.empty());
    if (tell && view_.notice) {
        services_.messages.show(this, *view_.notice);
    }
}

void PlannerWindow::addToLog() {
    // Numbers typed without Enter have not been planned yet, so the plan is made again before its
    // tickets are taken.
    plan(true);
    // No message is needed here: plan has already shown the notice, and an empty plan is told in
    // the summary label.
    if (view_.notice || view_.plan.lines.empty()) {
        return;
    }
    std::vector<Ticket> tickets;
    for (const PlanLine& line : view_.plan.lines) {
        tickets.push_back(line.ticket);
    }
    const TicketChange change = addTickets(state_.dataFolder, std::move(tickets));
    // On failure the reason is shown and ticketsAdded is not emitted, so listeners hear only of
    // tickets that went into the log.
    if (change.failure) {
        services_.messages.show(this, *change.failure);
        return;
    }
    services_.messages.show(this, Notice{NoticeIcon::Information, "買い目の計画",
                                         decimalText(static_cast<long long>(change.ids.size())) +
                                             "枚を購入記録に追加しました。"});
    Q_EMIT ticketsAdded();
}

}  // namespace tevora::ui
