/*
 * Lists the faults found in the stored history and runs the repair on request. Every display goes
 * through refresh, which reads the files again instead of keeping records between calls: on
 * opening, after a repair, and when the data files change while the box is open. The repair button
 * follows the latest check.
 */
#include "app/history_check_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/history_repair.h"
#include "store/history_report.h"
#include "ui/busy_cursor.h"
#include "ui/controls.h"

namespace tevora::ui {

HistoryCheckDialog::HistoryCheckDialog(AppState& state, UiServices& services, QWidget* parent)
    : QDialog(parent), state_(state), services_(services) {
    setObjectName("frmcheck");
    setWindowTitle(qtText("履歴の点検"));
    setFont(uiFont(kGothic, 12));
    resize(640, 400);

    auto* layout = new QVBoxLayout(this);
    lstfaults_ = new QListWidget(this);
    lstfaults_->setObjectName("lstfaults");
    lblsummary_ = new QLabel(this);
    lblsummary_->setObjectName("lblsummary");
    lblsummary_->setWordWrap(true);
    layout->addWidget(lstfaults_);
    layout->addWidget(lblsummary_);

    auto* buttons = new QHBoxLayout;
    cmdrepair_ = addButton(this, "cmdrepair", "修復");
    QPushButton* cmdend = addButton(this, "cmdend", "閉じる");
    buttons->addStretch();
    buttons->addWidget(cmdrepair_);
    buttons->addWidget(cmdend);
    layout->addLayout(buttons);

    connect(cmdrepair_, &QPushButton::clicked, this, &HistoryCheckDialog::repair);
    connect(cmdend, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
    // The keyboard starts on the close button, so a stray key press does not begin a repair.
    cmdend->setFocus();
}

void HistoryCheckDialog::refresh() {
    lstfaults_->clear();
    // The lambda limits the busy cursor to the reading; it is gone before the list is filled.
    const HistoryReading reading = [this] {
        BusyCursor busy;
        return readWholeHistoryShared(state_.dataFolder);
    }();
    // A history that cannot be read leaves the list empty, puts the reason in the summary and
    // blocks the repair.
    if (reading.failure) {
        lblsummary_->setText(qtText(reading.failure->text));
        cmdrepair_->setEnabled(false);
        return;
    }
    const HistoryCheck check = checkHistory(reading.records);
    for (const DrawingFault& fault : check.faults) {
        lstfaults_->addItem(qtText(faultLine(fault)));
    }
    lblsummary_->setText(qtText(checkSummary(check, reading.recordCount)));
    // Follows the damaged count, not the length of the list: faults that do not count as damaged
    // leave the button off.
    cmdrepair_->setEnabled(check.damaged > 0);
}

void HistoryCheckDialog::repair() {
    const RepairOutcome outcome = [this] {
        BusyCursor busy;
        return repairHistory(state_.dataFolder);
    }();
    if (outcome.failure) {
        services_.messages.show(this, *outcome.failure);
    } else {
        std::string text;
        for (const std::string& line : repairLines(outcome)) {
            // The line break goes before each line but the first, so two lines give "a\nb" with no
            // empty line at the end.
            text += (text.empty() ? "" : "\n") + line;
        }
        services_.messages.show(this, Notice{NoticeIcon::Information, "修復", text});
    }
    // Runs after a failure too, so the list shows what the files hold now.
    refresh();
}

void showHistoryCheck(QWidget* parent, AppState& state, UiServices& services) {
    HistoryCheckDialog dialog(state, services, parent);
    dialog.exec();
}

}  // namespace tevora::ui
