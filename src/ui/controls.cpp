/*
 * Creates named Qt controls, placed either by a layout or at fixed positions in twips, and fills
 * tables from UTF-8 texts. The longer overloads build on the shorter ones, each adding a position,
 * a font or colours, so a change in a short one reaches all that call it. Each control is made
 * with the given parent, which then owns it, so callers must not delete what they get back as long
 * as the parent lives.
 */
#include "ui/controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace tevora::ui {

namespace {

// Being a template, it returns the control as its own type, so addFrame() and addLabel() can pass
// the result on without a cast.
template <typename Control>
Control* placed(Control* control, const QString& name, int left, int top, int width, int height) {
    // An empty name leaves the object name unset, for controls that need not be looked up by it.
    if (!name.isEmpty()) {
        control->setObjectName(name);
    }
    placeTwips(control, left, top, width, height);
    return control;
}

}  // namespace

QString qtText(std::string_view utf8) {
    // The size is passed along because a string_view need not end in a zero byte; without it
    // fromUtf8() could read past the text.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Sets no position, which suits a window whose layout places the button; the overload with
// coordinates calls this one first.
QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLineEdit* addLineBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption, int left,
                       int top, int width, int height) {
    QPushButton* button = addButton(parent, name, caption);
    placeTwips(button, left, top, width, height);
    return button;
}

QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption, int left,
                       int top, int width, int height, const QFont& font) {
    QPushButton* button = addButton(parent, name, caption, left, top, width, height);
    button->setFont(font);
    return button;
}

QLineEdit* addLineBox(QWidget* parent, const QString& name, int left, int top, int width,
                      int height) {
    QLineEdit* box = addLineBox(parent, name);
    placeTwips(box, left, top, width, height);
    return box;
}

QGroupBox* addFrame(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width, int height) {
    return placed(new QGroupBox(caption, parent), name, left, top, width, height);
}

QGroupBox* addFrame(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width, int height, const QFont& font) {
    QGroupBox* frame = addFrame(parent, name, caption, left, top, width, height);
    frame->setFont(font);
    return frame;
}

QLabel* addLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                 int width, int height) {
    return placed(new QLabel(caption, parent), name, left, top, width, height);
}

QLabel* addPlainLabel(QWidget* parent, const QString& name, const QString& caption, int left,
                      int top, int width, int height, const QFont& font, const QColor& colour) {
    QLabel* label = addLabel(parent, name, caption, left, top, width, height);
    label->setFont(font);
    setTextColour(label, colour);
    // Leaves the label's own background undrawn, so that what lies behind it shows around the
    // text.
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QLabel* addBoxedLabel(QWidget* parent, const QString& name, const QString& caption, int left,
                      int top, int width, int height, const QFont& font, const QColor& background) {
    QLabel* label = addLabel(parent, name, caption, left, top, width, height);
    label->setFont(font);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    setBackground(label, background);
    return label;
}

void fillTable(QTableWidget* table, const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows,
               const std::function<bool(std::size_t column)>& rightAligned) {
    // Drops the old cells and headings, but not the row and column counts, which are therefore set
    // anew before any item goes in.
    table->clear();
    table->setColumnCount(static_cast<int>(header.size()));
    table->setRowCount(static_cast<int>(rows.size()));
    QStringList labels;
    for (const std::string& h : header) {
        labels << qtText(h);
    }
    table->setHorizontalHeaderLabels(labels);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Goes by the length of the row itself: a shorter row leaves its last cells without an
        // item, while one longer than the header would have no columns for the rest.
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(qtText(rows[r][c]));
            // The choice depends on the column alone, so rightAligned is asked again for each row
            // and should give the same answer each time.
            item->setTextAlignment(rightAligned(c) ? Qt::AlignRight | Qt::AlignVCenter
                                                   : Qt::AlignLeft | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it at the next clear().
            table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    // Comes last because the widths are measured from the headings and cells now in place.
    table->resizeColumnsToContents();
}

}  // namespace tevora::ui
