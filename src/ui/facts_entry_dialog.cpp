/*
 * Builds and runs the dialog in which the date and payouts of one drawing are entered. The number
 * in txtkai chooses the drawing: fill() loads its texts from the state, and save() hands the texts
 * of the boxes to enterDrawFacts. That call answers with a question, a notice, a saved flag or a
 * mix of them, and save() acts on them in that order. The numbers travel as plain text, so nothing
 * is parsed or checked here.
 */
#include "ui/facts_entry_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/facts_import.h"
#include "store/numbers.h"
#include "ui/controls.h"

namespace tevora::ui {

FactsEntryDialog::FactsEntryDialog(AppState& state, UiServices& services, QWidget* parent)
    : QDialog(parent), state_(state), services_(services) {
    setObjectName("frmpayout");
    setWindowTitle(qtText("配当の入力"));
    setFont(uiFont(kGothic, 12));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    txtkai_ = addLineBox(this, "txtkai");
    txtdate_ = addLineBox(this, "txtdate");
    form->addRow(qtText("抽選回数"), txtkai_);
    form->addRow(qtText("抽選日"), txtdate_);
    for (std::size_t i = 0; i < kPayoutFields; ++i) {
        txtpay_[i] = addLineBox(this, QString("txtpay(%1)").arg(i));
        form->addRow(qtText(payoutFieldCaptions()[i]), txtpay_[i]);
    }
    layout->addLayout(form);
    auto* note =
        new QLabel(qtText("1口200円あたりの当せん金額（円）。分からない欄は空にします。"), this);
    note->setObjectName("lblnote");
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    QPushButton* cmdok = addButton(this, "cmdok", "保存");
    QPushButton* cmdend = addButton(this, "cmdend", "閉じる");
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdend);
    layout->addLayout(buttons);

    // Emitted on Return or when the box loses the focus, not at each key; fill() then overwrites
    // the date and all payout boxes.
    connect(txtkai_, &QLineEdit::editingFinished, this, &FactsEntryDialog::fill);
    connect(cmdok, &QPushButton::clicked, this, &FactsEntryDialog::save);
    connect(cmdend, &QPushButton::clicked, this, &QDialog::reject);
    // Setting the text in code does not emit editingFinished, so fill() has to be called by hand.
    txtkai_->setText(qtText(decimalText(state_.recordCount)));
    fill();
}

void FactsEntryDialog::fill() {
    const FactsEntry entry = factsEntryOf(state_, txtkai_->text().toStdString());
    txtdate_->setText(qtText(entry.date));
    for (std::size_t i = 0; i < kPayoutFields; ++i) {
        txtpay_[i]->setText(qtText(entry.payouts[i]));
    }
}

void FactsEntryDialog::save() {
    FactsEntry entry;
    entry.drawNo = txtkai_->text().toStdString();
    entry.date = txtdate_->text().toStdString();
    for (std::size_t i = 0; i < kPayoutFields; ++i) {
        entry.payouts[i] = txtpay_[i]->text().toStdString();
    }
    FactsEntryOutcome outcome = enterDrawFacts(state_, entry);
    if (outcome.question) {
        if (!services_.messages.ask(
                this, Notice{NoticeIcon::Exclamation, "配当の入力", *outcome.question})) {
            // A refusal leaves the dialog open with the typed texts untouched.
            return;
        }
        // The second outcome replaces the first, so the notice and the saved flag below belong to
        // the confirmed attempt.
        outcome = enterDrawFacts(state_, entry, true);
    }
    if (outcome.notice) {
        services_.messages.show(this, *outcome.notice);
    }
    // Without a save the dialog stays open after the notice, so the entry can be corrected.
    if (outcome.saved) {
        accept();
    }
}

bool showFactsEntry(QWidget* parent, AppState& state, UiServices& services) {
    FactsEntryDialog dialog(state, services, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tevora::ui
