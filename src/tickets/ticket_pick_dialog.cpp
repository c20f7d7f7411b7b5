/*
 * Lets the user turn predicted combinations into tickets. The right-click actions set up by
 * addPickActions gather combinations from the result labels and pass them to offerTickets, which
 * opens the dialog or says that there are none. In the dialog each edit runs showCost, which
 * prices the tickets and enables or disables the add button. Adding builds the tickets anew from
 * the same boxes and hands them to addTickets, which takes the log's lock itself.
 */
#include "tickets/ticket_pick_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "prediction/prediction_runs.h"
#include "store/numbers.h"
#include "tickets/ticket_log.h"
#include "tickets/ticket_view.h"
#include "ui/controls.h"

namespace tevora::ui {

namespace {

// The combo box index is used as an index into this array, so both must keep the same order. Mini
// stays last: it is left out for the other game, and anywhere else its absence would shift the
// kinds after it.
constexpr PlayKind kKinds[] = {PlayKind::Straight, PlayKind::Box, PlayKind::Set, PlayKind::Mini};

// A whole number typed in a box; 0 when it is not one.
int typedNumber(const QLineEdit* box) {
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

TicketPickDialog::TicketPickDialog(AppState& state, UiServices& services, Game game,
                                   std::vector<Digits> combinations, int drawNo, QWidget* parent)
    : QDialog(parent),
      state_(state),
      services_(services),
      game_(game),
      combinations_(std::move(combinations)) {
    setObjectName("dlgpick");
    setWindowTitle(qtText("購入記録に加える"));
    setFont(uiFont(kGothic, 10.5));
    auto* layout = new QVBoxLayout(this);
    // Uses the member, not the parameter, which was moved from in the initializer list and no
    // longer holds the combinations.
    layout->addWidget(
        new QLabel(qtText(std::string(gameLabel(game)) + "の予想 " +
                          decimalText(static_cast<long long>(combinations_.size())) + "通り")));
    auto* row = new QHBoxLayout;
    cmbkind_ = new QComboBox(this);
    cmbkind_->setObjectName("cmbkind");
    for (PlayKind kind : kKinds) {
        if (kind != PlayKind::Mini || game == Game::N3) {
            cmbkind_->addItem(qtText(playKindLabel(kind)));
        }
    }
    txtunits_ = addLineBox(this, "txtunits");
    txtunits_->setText("1");
    txtunits_->setFixedWidth(32);
    txtfrom_ = addLineBox(this, "txtfrom");
    // An unknown drawing, 0, leaves the box empty for the user to fill.
    txtfrom_->setText(drawNo > 0 ? QString::number(drawNo) : QString());
    txtfrom_->setFixedWidth(56);
    txtdraws_ = addLineBox(this, "txtdraws");
    txtdraws_->setText("1");
    txtdraws_->setFixedWidth(32);
    row->addWidget(cmbkind_);
    row->addWidget(txtunits_);
    row->addWidget(new QLabel(qtText("口  第")));
    row->addWidget(txtfrom_);
    row->addWidget(new QLabel(qtText("回から")));
    row->addWidget(txtdraws_);
    row->addWidget(new QLabel(qtText("回")));
    layout->addLayout(row);
    lblcost_ = new QLabel(this);
    lblcost_->setObjectName("lblcost");
    lblcost_->setWordWrap(true);
    layout->addWidget(lblcost_);
    auto* buttons = new QHBoxLayout;
    cmdok_ = addButton(this, "cmdok", qtText("追加"));
    cmdcancel_ = addButton(this, "cmdcancel", qtText("キャンセル"));
    buttons->addStretch(1);
    buttons->addWidget(cmdok_);
    buttons->addWidget(cmdcancel_);
    layout->addLayout(buttons);

    // Connected only after the boxes are filled and the cost label and add button exist, because
    // showCost uses them all. The call at the end then shows the first cost.
    connect(cmbkind_, &QComboBox::currentIndexChanged, this, &TicketPickDialog::showCost);
    for (QLineEdit* box : {txtunits_, txtfrom_, txtdraws_}) {
        connect(box, &QLineEdit::textChanged, this, &TicketPickDialog::showCost);
    }
    connect(cmdok_, &QPushButton::clicked, this, &TicketPickDialog::addToLog);
    connect(cmdcancel_, &QPushButton::clicked, this, &QDialog::reject);
    showCost();
}

void TicketPickDialog::showCost() {
    // currentIndex is -1 when nothing is selected; the clamp turns that into the first kind
    // instead of reading outside the array.
    const PlayKind kind = kKinds[std::clamp(cmbkind_->currentIndex(), 0, 3)];
    const int units = typedNumber(txtunits_);
    const int from = typedNumber(txtfrom_);
    const int draws = typedNumber(txtdraws_);
    // Units and drawings are refused as for any ticket, before the numbers are looked at.
    const std::string number = kind == PlayKind::Mini ? "12" : game_ == Game::N3 ? "123" : "1234";
    // The sample number has the length the kind needs and digits that all differ, so a refusal
    // here is about the units or drawings and not about one combination such as 777.
    if (const std::optional<Notice> refusal =
            ticketRefusal(Ticket{0, game_, number, kind, units, from, draws, ""})) {
        lblcost_->setText(qtText(refusal->text));
        cmdok_->setEnabled(false);
        return;
    }
    const PickedTickets picked =
        ticketsOfCombinations(game_, combinations_, kind, units, from, draws, "予想から");
    // Five tickets of 2 units for 3 drawings cost 5 × 2 × 3 × 200 = 6000 yen. The count is of the
    // tickets that remain after duplicates and refused numbers are dropped, so it can be smaller
    // than the count in the dialog's heading.
    std::string text = decimalText(static_cast<long long>(picked.tickets.size())) + "枚 × " +
                       decimalText(units) + "口 × " + decimalText(draws) +
                       "回 = " + yenText(picked.price);
    if (picked.leftOut > 0) {
        text += "（" + decimalText(picked.leftOut) + "通りはすべての桁が同じ数字なので" +
                std::string(playKindLabel(kind)) + "では買えず、除きます）";
    }
    lblcost_->setText(qtText(text));
    // When every combination was left out there is nothing to add, even though units and drawings
    // are fine.
    cmdok_->setEnabled(!picked.tickets.empty());
}

void TicketPickDialog::addToLog() {
    const PlayKind kind = kKinds[std::clamp(cmbkind_->currentIndex(), 0, 3)];
    // Same arguments as in showCost, so the tickets added are those whose cost was last shown.
    PickedTickets picked =
        ticketsOfCombinations(game_, combinations_, kind, typedNumber(txtunits_),
                              typedNumber(txtfrom_), typedNumber(txtdraws_), "予想から");
    const TicketChange change = addTickets(state_.dataFolder, std::move(picked.tickets));
    // On failure nothing was written and the dialog stays open with its entries, so the user can
    // try again or cancel.
    if (change.failure) {
        services_.messages.show(this, *change.failure);
        return;
    }
    Q_EMIT ticketsAdded();
    accept();
}

void offerTickets(QWidget* parent, AppState& state, UiServices& services, Game game,
                  const std::vector<Digits>& combinations, const QString& drawText) {
    if (combinations.empty()) {
        services.messages.show(
            parent, caution("この予想には組み合わせがありません。先に予想をして下さい。"));
        return;
    }
    bool ok = false;
    const int drawNo = drawText.trimmed().toInt(&ok);
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed. It
    // copies the combinations but keeps references to state and services, which must outlive it.
    auto* dialog =
        new TicketPickDialog(state, services, game, combinations, ok ? drawNo : 0, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void addPickActions(QWidget* window, AppState& state, UiServices& services, int index,
                    std::span<QLabel* const> labels, const QLineEdit* drawBox) {
    QLabel* label = labels[static_cast<std::size_t>(index)];
    const Game game = resultLabelGame(index);
    // Reads the label texts when an action is triggered, so it offers the prediction shown at that
    // moment. A combination found under several labels is taken once, in the order first seen. The
    // span is only a view: the array of labels behind it must live as long as the actions.
    const auto combinationsOf = [labels, game](std::span<const int> chosen) {
        std::vector<Digits> all;
        for (int i : chosen) {
            const std::string text = labels[static_cast<std::size_t>(i)]->text().toStdString();
            for (const Digits& digits : combinationsInText(game, text)) {
                if (std::find(all.begin(), all.end(), digits) == all.end()) {
                    all.push_back(digits);
                }
            }
        }
        return all;
    };
    auto* one = new QAction(qtText("この組み合わせを購入記録へ…"), label);
    one->setObjectName(qtText("mnupick(" + std::to_string(index) + ")"));
    auto* method = new QAction(qtText("この予想のすべての組み合わせを購入記録へ…"), label);
    method->setObjectName(qtText("mnupickall(" + std::to_string(index) + ")"));
    // Everything but state and services is captured by value, since index and the lambda above are
    // gone when the action fires. With window as the context, Qt drops the connection when the
    // window is destroyed.
    QObject::connect(one, &QAction::triggered, window, [=, &state, &services] {
        const int only[] = {index};
        offerTickets(window, state, services, game, combinationsOf(only), drawBox->text());
    });
    QObject::connect(method, &QAction::triggered, window, [=, &state, &services] {
        // A label that belongs to no run gives an empty list, which offerTickets answers with its
        // caution.
        const PredictionRunInfo* run = runOfLabel(index);
        offerTickets(window, state, services, game,
                     run != nullptr ? combinationsOf(run->labels) : std::vector<Digits>{},
                     drawBox->text());
    });
    label->addAction(one);
    label->addAction(method);
    // With this policy Qt builds the context menu from the label's own actions, so no menu code is
    // needed.
    label->setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace tevora::ui
