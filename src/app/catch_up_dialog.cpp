/*
 * Lets the user fill in several unregistered drawings and register them in one go. The constructor
 * turns the drawings due into rows_ and builds one set of boxes per row, so rows_ and boxes_ share
 * their length and index from then on. rows_ holds the starting or last pasted values while the
 * boxes hold the current text, and typedRows merges the two for pasting and registering. Typing
 * leads to checkRow, which judges one row; readPaste writes to both boxes and rows_; registerRows
 * passes the merged rows on and closes the window once they are written.
 */
#include "app/catch_up_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "store/numbers.h"
#include "ui/busy_cursor.h"
#include "ui/controls.h"

namespace tevora::ui {

namespace {

QLabel* plainLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

CatchUpDialog::CatchUpDialog(AppState& state, UiServices& services, QWidget* parent)
    : QDialog(parent), state_(state), services_(services) {
    setObjectName("frmbatch");
    setWindowTitle(qtText("まとめて登録"));
    setFont(uiFont(kGothic, 12));
    // Closing destroys the dialog, so it must be created with new, and a pointer to it is no
    // longer valid after close().
    setAttribute(Qt::WA_DeleteOnClose);

    const FolderDue folder = folderDrawingsDue(state_.dataFolder, state_.now());
    if (folder.failure) {
        // Shown over parent because this dialog is not on screen yet. Construction carries on
        // afterwards with whatever rows the result holds.
        services_.messages.show(parent, *folder.failure);
    }
    rows_ = catchUpRows(folder.facts, folder.due);

    auto* layout = new QVBoxLayout(this);
    QLabel* caption = plainLabel(this, "lblbatch", qtText(catchUpCaption(rows_)));
    setTextColour(caption, kNavy);
    caption->setWordWrap(true);
    layout->addWidget(caption);

    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    const char* const heads[] = {"抽選回数", "抽選日", "ﾅﾝﾊﾞｰｽﾞ3", "ﾅﾝﾊﾞｰｽﾞ4", ""};
    for (int c = 0; c < 5; ++c) {
        QLabel* head = plainLabel(grid, QString(), qtText(heads[c]));
        setTextColour(head, kNavy);
        cells->addWidget(head, 0, c);
    }
    const QFont entryFont = uiFont(kGothic, 12, true);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Grid row 0 holds the headings, so drawing i sits in grid row i + 1, while the object
        // names count from 0, as in txtn3(0).
        const int r = static_cast<int>(i) + 1;
        const QString suffix = QString("(%1)").arg(i);
        cells->addWidget(
            plainLabel(grid, "lblkai" + suffix, qtText("第" + decimalText(rows_[i].drawNo) + "回")),
            r, 0);
        cells->addWidget(plainLabel(grid, "lbldate" + suffix, qtText(rows_[i].dateText)), r, 1);
        RowBoxes row{addLineBox(grid, "txtn3" + suffix), addLineBox(grid, "txtn4" + suffix),
                     plainLabel(grid, "lblcheck" + suffix, QString())};
        row.n3->setMaxLength(3);
        row.n4->setMaxLength(4);
        for (QLineEdit* box : {row.n3, row.n4}) {
            box->setFont(entryFont);
            box->setFixedWidth(px(1035));
            preferHalfWidthDigits(box);
            // The index is captured by value, and checkRow looks it up in boxes_, so no text may
            // be set here before the row is pushed at the end of this pass.
            connect(box, &QLineEdit::textChanged, this, [this, i] { checkRow(i); });
        }
        row.check->setMinimumWidth(px(1800));
        row.check->setWordWrap(true);
        cells->addWidget(row.n3, r, 2);
        cells->addWidget(row.n4, r, 3);
        cells->addWidget(row.check, r, 4);
        boxes_.push_back(row);
    }
    // Enter moves on as Tab does: N3, N4, then the next drawing's N3.
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        connect(boxes_[i].n3, &QLineEdit::returnPressed, this,
                [this, i] { boxes_[i].n4->setFocus(Qt::TabFocusReason); });
        // cmdok is created further down, so it is looked up when Enter is pressed and not when the
        // connection is made.
        connect(boxes_[i].n4, &QLineEdit::returnPressed, this, [this, i] {
            if (i + 1 < boxes_.size()) {
                boxes_[i + 1].n3->setFocus(Qt::TabFocusReason);
            } else if (auto* ok = findChild<QPushButton*>("cmdok")) {
                ok->setFocus(Qt::TabFocusReason);
            }
        });
    }
    // The empty row after the last drawing takes the spare height, which keeps the rows together
    // at the top.
    cells->setRowStretch(static_cast<int>(rows_.size()) + 1, 1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("scrrows");
    // The scroll area takes ownership of grid, which was created without a parent.
    scroll->setWidget(grid);
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(px(3000));
    layout->addWidget(scroll, 1);

    layout->addWidget(plainLabel(
        this, "lblpastehint",
        qtText("結果のページや表計算の表をここに貼り付けて「読み取る」を押すと、上の欄に入ります"
               "（まだ登録はしません）。")));
    txtpaste_ = new QPlainTextEdit;
    txtpaste_->setObjectName("txtpaste");
    txtpaste_->setFixedHeight(px(1200));
    layout->addWidget(txtpaste_);
    // What the reading found, a line each: as many lines as a pasted page may have wrong.
    txtpasted_ = new QPlainTextEdit;
    txtpasted_->setObjectName("txtpasted");
    txtpasted_->setReadOnly(true);
    txtpasted_->setFixedHeight(px(1050));
    // Tab skips this read-only box, though a click still lets its text be selected and copied.
    txtpasted_->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(txtpasted_);

    auto* buttons = new QHBoxLayout;
    QPushButton* cmdpaste = addButton(this, "cmdpaste", qtText("読み取る"));
    QPushButton* cmdok = addButton(this, "cmdok", qtText("まとめて登録"));
    QPushButton* cmdend = addButton(this, "cmdend", qtText("閉じる"));
    for (QPushButton* b : {cmdpaste, cmdok, cmdend}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line
        // box would then press one as well as move the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->insertStretch(1, 1);
    layout->addLayout(buttons);
    // With no drawing due there is nothing to fill or register, so only closing is left.
    cmdok->setEnabled(!rows_.empty());
    cmdpaste->setEnabled(!rows_.empty());
    connect(cmdpaste, &QPushButton::clicked, this, &CatchUpDialog::readPaste);
    connect(cmdok, &QPushButton::clicked, this, &CatchUpDialog::registerRows);
    connect(cmdend, &QPushButton::clicked, this, &QDialog::close);

    if (!boxes_.empty()) {
        // openCatchUp reads this proxy to put the cursor in the first N3 box; without rows it
        // stays null.
        setFocusProxy(boxes_.front().n3);
    }
    resize(px(9000), px(7500));
}

// Works on a copy, so rows_ keeps its pasted values and date. If 123 was pasted and 124 typed, the
// copy loses the date; typing 123 again matches rows_ and brings it back.
std::vector<CatchUpRow> CatchUpDialog::typedRows() const {
    std::vector<CatchUpRow> rows = rows_;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string n3 = boxes_[i].n3->text().toStdString();
        const std::string n4 = boxes_[i].n4->text().toStdString();
        if (n3 != rows[i].n3 || n4 != rows[i].n4) {
            rows[i].pastedDate = 0;  // typed over: the pasted date no longer goes with them
        }
        rows[i].n3 = n3;
        rows[i].n4 = n4;
    }
    return rows;
}

// Shows nothing for an untouched row, OK for a valid one and otherwise the problem. It also clears
// the red background that registerRows may have left, so a marked box returns to normal at the
// next edit.
void CatchUpDialog::checkRow(std::size_t i) {
    CatchUpRow row = rows_[i];
    row.n3 = boxes_[i].n3->text().toStdString();
    row.n4 = boxes_[i].n4->text().toStdString();
    const std::string problem = catchUpRowProblem(row);
    const bool empty = row.n3.empty() && row.n4.empty();
    boxes_[i].check->setText(empty ? QString() : problem.empty() ? qtText("OK") : qtText(problem));
    setTextColour(boxes_[i].check, problem.empty() ? kGreen : kRed);
    setBackground(boxes_[i].n3, QColor());
    setBackground(boxes_[i].n4, QColor());
}

void CatchUpDialog::readPaste() {
    // Starts from the typed rows, so what was entered by hand goes into the reading too. The
    // result is matched to boxes_ by index and must not have more rows than there are boxes.
    const CatchUpPaste paste = pasteIntoRows(typedRows(), txtpaste_->toPlainText().toStdString());
    for (std::size_t i = 0; i < paste.rows.size(); ++i) {
        // Without the blockers, setting N3 would run checkRow while N4 and rows_ still held the
        // old values. Both last until the end of the pass, and the next loop makes the checks
        // instead.
        const QSignalBlocker n3(boxes_[i].n3);
        const QSignalBlocker n4(boxes_[i].n4);
        boxes_[i].n3->setText(qtText(paste.rows[i].n3));
        boxes_[i].n4->setText(qtText(paste.rows[i].n4));
    }
    for (std::size_t i = 0; i < paste.rows.size(); ++i) {
        // The pasted values become the ones typedRows compares with, so they are stored along with
        // their date and before the row is checked.
        rows_[i].pastedDate = paste.rows[i].pastedDate;
        rows_[i].n3 = paste.rows[i].n3;
        rows_[i].n4 = paste.rows[i].n4;
        checkRow(i);
    }
    std::string told = decimalText(paste.filled) + " 回分を読み取りました。";
    for (const std::string& problem : paste.problems) {
        told += "\n" + problem;
    }
    txtpasted_->setPlainText(qtText(told));
    setTextColour(txtpasted_, paste.problems.empty() ? kGreen : kRed);
}

void CatchUpDialog::registerRows() {
    // The lambda limits the busy cursor to the registration itself, so the normal cursor is back
    // before the message appears.
    const CatchUpOutcome outcome = [this] {
        const BusyCursor busy;
        return registerCatchUp(state_, typedRows());
    }();
    // A negative badRow means no single row is to blame. The box is marked before the message, so
    // the user can see which entry it refers to.
    if (outcome.badRow >= 0) {
        const RowBoxes& row = boxes_[static_cast<std::size_t>(outcome.badRow)];
        setBackground(outcome.badN4 ? row.n4 : row.n3, kRed);
        (outcome.badN4 ? row.n4 : row.n3)->setFocus(Qt::OtherFocusReason);
    }
    services_.messages.show(this, outcome.notice);
    // Listeners are told while the dialog still exists, as close() leads to its deletion. If
    // nothing was written, the window stays open with the entries intact.
    if (outcome.written) {
        Q_EMIT historyWritten();
        close();
    }
}

CatchUpDialog* openCatchUp(AppState& state, UiServices& services, QWidget* parent) {
    // Allows one such dialog per parent, found by the object name the constructor sets. An open
    // one is only brought forward: its rows are not read again, so entries in progress survive.
    if (auto* open = parent->findChild<CatchUpDialog*>("frmbatch")) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new CatchUpDialog(state, services, parent);
    dialog->show();
    dialog->activateWindow();
    if (dialog->focusProxy() != nullptr) {
        dialog->focusProxy()->setFocus(Qt::OtherFocusReason);
    }
    return dialog;
}

}  // namespace tevora::ui
