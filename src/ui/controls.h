#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/look.h"
#include "ui/twips.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tevora::ui {

// A UTF-8 text, a caption of the window code or a text from the core, as a QString.
QString qtText(std::string_view utf8);

// A button or a box named name for a window laid out by a layout, which places it.
QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption);
QLineEdit* addLineBox(QWidget* parent, const QString& name);

// The controls every window is built of, each created on parent, named name (its objectName,
// by which the tests find it; none when empty) and placed in twips. A font, when given, is the
// control's own; without one it takes its parent's.
QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption, int left,
                       int top, int width, int height);
QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption, int left,
                       int top, int width, int height, const QFont& font);
QLineEdit* addLineBox(QWidget* parent, const QString& name, int left, int top, int width,
                      int height);
QGroupBox* addFrame(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width, int height);
QGroupBox* addFrame(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width, int height, const QFont& font);
QLabel* addLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                 int width, int height);
// A label whose text stands on its parent's background, in font and colour.
QLabel* addPlainLabel(QWidget* parent, const QString& name, const QString& caption, int left,
                      int top, int width, int height, const QFont& font, const QColor& colour);
// A label in a one-pixel box on a background of its own.
QLabel* addBoxedLabel(QWidget* parent, const QString& name, const QString& caption, int left,
                      int top, int width, int height, const QFont& font, const QColor& background);

// Fills a table of the core's texts, header and rows, and sizes its columns to them; the columns
// for which rightAligned holds (amounts, counts) stand to the right.
void fillTable(QTableWidget* table, const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows,
               const std::function<bool(std::size_t column)>& rightAligned);

}  // namespace tevora::ui
