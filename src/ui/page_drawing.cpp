/*
 * Draws the parts of a page with a QPainter: wrapped paragraphs, table rows and a line chart with
 * a shaded band. Positions and font sizes share the painter's own units. pageParagraph returns
 * where the next item may start, whereas a caller of pageTableRow moves y on itself. The functions
 * leave their font, and the chart also its pen and brush, set on the painter.
 */
#include "ui/page_drawing.h"

#include <QPolygonF>
#include <algorithm>

#include "ui/controls.h"

namespace tevora::ui {

QFont pageFont(int pixels, bool bold) {
    QFont font(qtText(kGothic));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

double pageParagraph(QPainter& painter, const QString& text, double top, int pixels, bool bold) {
    painter.setFont(pageFont(pixels, bold));
    QRectF used;
    // The rectangle only bounds the wrapping; used receives the space the text really took. A text
    // 30 high at top 100 gives 134 as the next top.
    painter.drawText(QRectF(0, top, kPageWidth, 400),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text, &used);
    return top + used.height() + 4;
}

void pageTableRow(QPainter& painter, const std::vector<std::string>& cells,
                  const std::vector<double>& widths, int textColumns, double y, bool header) {
    painter.setFont(pageFont(11));
    double x = 0;
    // Stops at the shorter of the two lists, so surplus cells or widths are ignored.
    for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
        const QRectF cell(x, y, widths[c], kPageRow);
        if (header) {
            painter.fillRect(cell, kHeaderGrey);
        }
        painter.drawRect(cell);
        // With textColumns 1, the first column stands left and the others right; a header row
        // stands left throughout.
        const Qt::Alignment align = header || static_cast<int>(c) < textColumns
                                        ? Qt::AlignLeft | Qt::AlignVCenter
                                        : Qt::AlignRight | Qt::AlignVCenter;
        painter.drawText(cell.adjusted(3, 0, -3, 0), align, qtText(cells[c]));
        x += widths[c];
    }
}

void drawPageChart(QPainter& painter, const QRectF& frame, const PageChart& chart) {
    painter.drawRect(frame);
    const std::vector<double>& drawings = chart.drawings;
    if (drawings.empty()) {
        return;
    }
    const double first = drawings.front();
    // At least 1, so that a single drawing does not divide by zero; its point falls on the left
    // edge.
    const double span = std::max(1.0, drawings.back() - first);
    const double height = chart.high - chart.low;
    // Maps a drawing and a value into the frame; y grows downwards, hence the subtraction from the
    // bottom. With drawings 100 to 200 in a frame 500 wide, drawing 150 lies 250 from the left.
    // chart.high must differ from chart.low.
    const auto at = [&](double drawNo, double value) {
        return QPointF(frame.left() + (drawNo - first) / span * frame.width(),
                       frame.bottom() - (value - chart.low) / height * frame.height());
    };
    // One closed outline: along the upper edge from left to right, then back along the lower edge.
    // bandHigh, bandLow and the values of each line need an entry for every drawing.
    QPolygonF band;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        band << at(drawings[i], chart.bandHigh[i]);
    }
    for (std::size_t i = drawings.size(); i-- > 0;) {
        band << at(drawings[i], chart.bandLow[i]);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kChanceBand);
    painter.drawPolygon(band);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::gray, 0.8, Qt::DashLine));
    // The zero line goes over the band but under the curves drawn next.
    painter.drawLine(at(first, 0), at(first + span, 0));
    for (const PageChartLine& line : chart.lines) {
        QPolygonF points;
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            points << at(drawings[i], line.values[i]);
        }
        painter.setPen(line.pen);
        painter.drawPolyline(points);
    }
    painter.setPen(Qt::black);
    painter.setFont(pageFont(10));
    const double labelWidth = frame.left() - 4;
    painter.drawText(QRectF(0, frame.top() - 6, labelWidth, 12), Qt::AlignRight | Qt::AlignVCenter,
                     chart.highText);
    painter.drawText(QRectF(0, frame.bottom() - 6, labelWidth, 12),
                     Qt::AlignRight | Qt::AlignVCenter, chart.lowText);
    painter.drawText(QRectF(frame.left(), frame.bottom() + 2, 200, 12), Qt::AlignLeft,
                     qtText("第%1回").arg(static_cast<int>(drawings.front())));
    painter.drawText(QRectF(frame.right() - 200, frame.bottom() + 2, 200, 12), Qt::AlignRight,
                     qtText("第%1回").arg(static_cast<int>(drawings.back())));
}

}  // namespace tevora::ui
