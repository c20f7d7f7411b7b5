#pragma once

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <string>
#include <vector>

namespace tevora::ui {

// A window's printed page is laid out on a width of 1000 units, whatever the printer's resolution.
inline constexpr double kPageWidth = 1000;
inline constexpr double kPageRow = 17;

QFont pageFont(int pixels, bool bold = false);

// Draws text wrapped into the page's width from top; returns the bottom.
double pageParagraph(QPainter& painter, const QString& text, double top, int pixels,
                     bool bold = false);

// One row of ruled cells at y, one cell per width: the first textColumns hold text, the others
// numbers, which stand to the right; a header row is all text, on grey.
void pageTableRow(QPainter& painter, const std::vector<std::string>& cells,
                  const std::vector<double>& widths, int textColumns, double y, bool header);

// A chart of a value over drawings: the band of chance shaded, zero dashed, the lines over them,
// the range and the first and last drawing written beside the frame.
struct PageChartLine {
    std::vector<double> values;  // one per drawing
    QPen pen;
};
struct PageChart {
    std::vector<double> drawings;
    std::vector<double> bandLow;
    std::vector<double> bandHigh;
    std::vector<PageChartLine> lines;
    double low = 0;  // the values at the frame's bottom and top
    double high = 1;
    QString lowText;
    QString highText;
};
void drawPageChart(QPainter& painter, const QRectF& frame, const PageChart& chart);

}  // namespace tevora::ui
