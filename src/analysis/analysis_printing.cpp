/*
 * Lays out one tab of the analysis for a paged device from top to bottom: heading, chart, wrapped
 * note, then the table. A running top position carries the layout, each part moving it down by the
 * height it used. Column widths are measured once over the whole table before the first row is
 * painted, so the columns line up across pages. Only the table breaks onto new pages, and each of
 * those starts with the header row again.
 */
#include "analysis/analysis_printing.h"

#include <QChartView>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "ui/look.h"

namespace tevora::ui {

namespace {

// The resolution at which one device pixel counts as one screen pixel.
constexpr double kScreenDpi = 96;

// Sizes in device pixels, with the padding of both sides already in each width. The widths follow
// the table's column order.
struct TableLayout {
    std::vector<double> widths;
    double rowHeight = 0;
};

// Each column gets the width of its widest text, header included, plus padding on both sides. The
// metrics must belong to the font and device used for painting, or the widths will not fit the
// text.
TableLayout layoutTable(const QTableWidget& table, const QFontMetricsF& metrics, double pageWidth,
                        double padding) {
    TableLayout layout;
    for (int c = 0; c < table.columnCount(); ++c) {
        const QTableWidgetItem* header = table.horizontalHeaderItem(c);
        double width = header != nullptr ? metrics.horizontalAdvance(header->text()) : 0;
        for (int r = 0; r < table.rowCount(); ++r) {
            if (const QTableWidgetItem* item = table.item(r, c)) {
                width = std::max(width, metrics.horizontalAdvance(item->text()));
            }
        }
        layout.widths.push_back(width + 2 * padding);
    }
    double total = 0;
    for (double w : layout.widths) {
        total += w;
    }
    // Wider than the page: every column gives up the same share.
    if (total > pageWidth) {
        // Columns of 600 and 900 on a page 1000 wide become 400 and 600. The font stays the same
        // size, so a shrunken column may have less room than its text needs. A table narrower than
        // the page is not stretched.
        for (double& w : layout.widths) {
            w *= pageWidth / total;
        }
    }
    // One height serves every row, since cells are drawn as single lines: a line spacing of 40
    // gives rows of 54.
    layout.rowHeight = metrics.lineSpacing() * 1.35;
    return layout;
}

// Paints one row of boxed cells from the left edge. Texts and alignments must have the same
// length, and no more entries than the layout has widths, because all three are read by the same
// index. An invalid fill leaves the background alone.
void paintRow(QPainter& painter, const TableLayout& layout, double top,
              const std::vector<QString>& texts, const std::vector<int>& alignments,
              const QColor& fill, double padding) {
    double left = 0;
    for (std::size_t c = 0; c < texts.size(); ++c) {
        const QRectF cell(left, top, layout.widths[c], layout.rowHeight);
        if (fill.isValid()) {
            // Filled before the border and the text are drawn, as it would cover them otherwise.
            painter.fillRect(cell, fill);
        }
        painter.drawRect(cell);
        painter.drawText(cell.adjusted(padding, 0, -padding, 0), alignments[c] | Qt::AlignVCenter,
                         texts[c]);
        left += layout.widths[c];
    }
}

}  // namespace

bool paintAnalysisTab(QPainter& painter, QPagedPaintDevice& device, const QString& heading,
                      QChartView* chart, const QString& note, const QTableWidget& table) {
    const QRectF page = painter.viewport();
    // At 600 dots per inch this is 6.25 device pixels, so lines print about as thick as they look
    // on screen instead of hair thin.
    const double pixel = painter.device()->logicalDpiY() / kScreenDpi;  // a screen pixel
    painter.setPen(QPen(Qt::black, pixel));

    const QFont headingFont = uiFont(kGothic, 12, true);
    painter.setFont(headingFont);
    // Measured for the device, not the screen, so the heights match what the painter puts on
    // paper.
    const QFontMetricsF headingMetrics(headingFont, &device);
    // Text drawn at a point stands on its baseline, so it is lowered by the ascent to keep it on
    // the page.
    painter.drawText(QPointF(0, headingMetrics.ascent()), heading);
    double top = headingMetrics.lineSpacing() * 1.5;

    if (chart != nullptr) {
        // The chart keeps the proportions it has on screen, at most half the page high.
        const QRectF source = chart->viewport()->rect();
        // Full page width is tried first. A 800 by 600 chart on a page 1000 by 1400 would be 750
        // high, over the limit of 700, so it becomes 700 high and about 933 wide. The floor of 1.0
        // keeps an empty viewport from dividing by zero.
        double width = page.width();
        double height = width * source.height() / std::max(1.0, source.width());
        if (height > page.height() / 2) {
            height = page.height() / 2;
            width = height * source.width() / std::max(1.0, source.height());
        }
        chart->render(&painter, QRectF(0, top, width, height), source.toRect());
        top += height + headingMetrics.lineSpacing() * 0.5;
    }

    const QFont noteFont = uiFont(kPGothic, 9);
    painter.setFont(noteFont);
    painter.setPen(QPen(Qt::black, pixel));
    const QRectF noteRoom(0, top, page.width(), page.height() - top);
    // Measured with the same rectangle and flags as the drawing below, so the table starts under
    // the last wrapped line.
    const QRectF noteUsed = painter.boundingRect(noteRoom, Qt::TextWordWrap, note);
    painter.drawText(noteRoom, Qt::TextWordWrap, note);
    top += noteUsed.height() + headingMetrics.lineSpacing() * 0.5;

    const QFont tableFont = uiFont(kGothic, 9);
    painter.setFont(tableFont);
    const QFontMetricsF metrics(tableFont, &device);
    const double padding = metrics.averageCharWidth() * 0.6;
    const TableLayout layout = layoutTable(table, metrics, page.width(), padding);
    std::vector<QString> headers;
    std::vector<int> centred;
    for (int c = 0; c < table.columnCount(); ++c) {
        const QTableWidgetItem* header = table.horizontalHeaderItem(c);
        headers.push_back(header != nullptr ? header->text() : QString());
        centred.push_back(Qt::AlignHCenter);
    }
    // Captures top by reference, so each call paints the header at the current position and leaves
    // top at the first row beneath it.
    auto startTable = [&] {
        paintRow(painter, layout, top, headers, centred, kLightYellow, padding);
        top += layout.rowHeight;
    };
    startTable();
    for (int r = 0; r < table.rowCount(); ++r) {
        // The row moves to a new page when its lower edge would pass the foot of this one, so no
        // row is split.
        if (top + layout.rowHeight > page.height()) {
            // On failure the pages painted so far remain on the device, and the caller learns from
            // the result that the table is incomplete.
            if (!device.newPage()) {
                return false;
            }
            top = 0;
            startTable();
        }
        std::vector<QString> texts;
        std::vector<int> alignments;
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            texts.push_back(item != nullptr ? item->text() : QString());
            // Only the horizontal part is kept, because paintRow adds the vertical centring
            // itself. A missing item still gets an empty box, so the grid has no holes.
            alignments.push_back(item != nullptr ? item->textAlignment() & Qt::AlignHorizontal_Mask
                                                 : Qt::AlignLeft);
        }
        paintRow(painter, layout, top, texts, alignments, QColor(), padding);
        top += layout.rowHeight;
    }
    return true;
}

}  // namespace tevora::ui
