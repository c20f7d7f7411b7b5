#include "record/record_page.h"

#include <QFont>
#include <QPolygonF>
#include <algorithm>

#include "record/real_money.h"
#include "ui/controls.h"
#include "ui/ui_services.h"

namespace tevora::ui {

namespace {

// The page is laid out on a width of 1000 units, whatever the printer's resolution.
constexpr double kWidth = 1000;
constexpr double kRow = 17;

QFont pageFont(int pixels, bool bold = false) {
    QFont font(qtText(kGothic));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Draws text wrapped into width from top; returns the bottom.
double paragraph(QPainter& painter, const QString& text, double top, int pixels,
                 bool bold = false) {
    painter.setFont(pageFont(pixels, bold));
    const QRectF box(0, top, kWidth, 400);
    QRectF used;
    painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text, &used);
    return top + used.height() + 4;
}

// Draws a table with ruled cells; the first columns are text, the rest numbers. Returns the
// bottom.
double table(QPainter& painter, const RecordTable& t, const std::vector<double>& widths,
             double top) {
    painter.setFont(pageFont(11));
    auto drawRow = [&](const std::vector<std::string>& cells, double y, bool header) {
        double x = 0;
        for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
            const QRectF cell(x, y, widths[c], kRow);
            if (header) {
                painter.fillRect(cell, kHeaderGrey);
            }
            painter.drawRect(cell);
            const Qt::Alignment align = header || c < 2 ? Qt::AlignLeft | Qt::AlignVCenter
                                                        : Qt::AlignRight | Qt::AlignVCenter;
            painter.drawText(cell.adjusted(3, 0, -3, 0), align, qtText(cells[c]));
            x += widths[c];
        }
    };
    drawRow(t.header, top, true);
    double y = top + kRow;
    for (const auto& row : t.rows) {
        drawRow(row, y, false);
        y += kRow;
    }
    return y + 10;
}

// The chart as on the screen: the band of chance shaded, zero, and the line of hits minus
// expectation.
double chart(QPainter& painter, const std::vector<ExcessPoint>& points, double top, double height) {
    const QRectF frame(60, top, kWidth - 70, height);
    painter.drawRect(frame);
    if (points.empty()) {
        return top + height + 10;
    }
    const ExcessRange range = excessRange(points);
    const double low = range.low;
    double high = range.high;
    if (high - low < 1) {
        high = low + 1;
    }
    const double first = points.front().target;
    const double span = std::max(1.0, points.back().target - first);
    auto at = [&](double target, double value) {
        return QPointF(frame.left() + (target - first) / span * frame.width(),
                       frame.bottom() - (value - low) / (high - low) * frame.height());
    };
    QPolygonF band;
    for (const ExcessPoint& p : points) {
        band << at(p.target, p.high);
    }
    for (auto p = points.rbegin(); p != points.rend(); ++p) {
        band << at(p->target, p->low);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kChanceBand);
    painter.drawPolygon(band);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::gray, 0.8, Qt::DashLine));
    painter.drawLine(at(first, 0), at(first + span, 0));
    QPolygonF line;
    for (const ExcessPoint& p : points) {
        line << at(p.target, p.excess);
    }
    painter.setPen(QPen(kNavy, 1.2));
    painter.drawPolyline(line);
    painter.setPen(Qt::black);
    painter.setFont(pageFont(10));
    painter.drawText(QRectF(0, frame.top() - 6, 56, 12), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(high, 'f', 1));
    painter.drawText(QRectF(0, frame.bottom() - 6, 56, 12), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(low, 'f', 1));
    painter.drawText(QRectF(frame.left(), frame.bottom() + 2, 200, 12), Qt::AlignLeft,
                     qtText("第%1回").arg(points.front().target));
    painter.drawText(QRectF(frame.right() - 200, frame.bottom() + 2, 200, 12), Qt::AlignRight,
                     qtText("第%1回").arg(points.back().target));
    return frame.bottom() + 24;
}

const std::vector<double> kHitWidths = {230, 210, 70, 70, 80, 110, 110, 100};
const std::vector<double> kMoneyWidths = {230, 80, 80, 140, 140, 80, 160};
const std::vector<double> kRealMoneyWidths = {230, 80, 80, 130, 130, 70, 160, 120};
const std::vector<double> kOddsWidths = {230, 180, 200, 200, 130};

}  // namespace

QString moneyNote() {
    return qtText("理論配当による試算: 毎回すべての組み合わせを" + ticketPriceText() +
                  "でストレートとボックスに買ったとき。理論配当は売上の" + payoutPercentText() +
                  "を当選確率で割った額です。実際の配当は売上と当選口数で決まる"
                  "（パリミュチュエル方式）ため、これとは異なります。ランダムに選んだ数字の払戻は"
                  "平均で購入額の" +
                  payoutPercentText() + "です。");
}

QString honestTestNote() {
    return qtText(
        "予想の力を正直に確かめられるのは、抽選の前に作って保存した予想だけです。ここでは予想"
        "ファイルに保存された予想を、その回の当選数字が登録されてから数えます（リセットされた回、"
        "保存されていない回は数えません）。");
}

QString chartNote() {
    return qtText(excessChartNote());
}

void paintRecordPage(QPainter& painter, const QRectF& page, int pageIndex,
                     const RecordPageContent& content) {
    const double scale = page.width() / kWidth;
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    double y = paragraph(painter, qtText("成績 by Tevora"), 0, 22, true);
    if (pageIndex == 0) {
        y = paragraph(painter, content.verdict, y, 12, true);
        y = paragraph(painter, qtText("バックテスト  ") + content.range, y, 14, true);
        y = paragraph(painter, content.early, y, 11);
        y = table(painter, content.hits, kHitWidths, y);
        y = paragraph(painter, content.pValues, y, 11);
        y = paragraph(painter, moneyNote(), y, 11);
        y = table(painter, content.money, kMoneyWidths, y);
        y = paragraph(painter, qtText(realMoneyNote()), y, 11);
        y = table(painter, content.realMoney, kRealMoneyWidths, y);
        y = paragraph(painter, content.chartCaption, y, 13, true);
        y = chart(painter, content.chart, y + 8, 260);
        paragraph(painter, chartNote(), y, 11);
        return;
    }
    y = paragraph(painter, qtText("実績  ") + content.liveSummary, y, 14, true);
    y = paragraph(painter, honestTestNote(), y, 11);
    y = table(painter, content.liveHits, kHitWidths, y);
    y = table(painter, content.liveMoney, kMoneyWidths, y);
    y = paragraph(painter, qtText(realMoneyNote()), y, 11);
    y = table(painter, content.liveRealMoney, kRealMoneyWidths, y);
    y = paragraph(painter, content.nextCaption, y + 10, 14, true);
    table(painter, content.odds, kOddsWidths, y);
}

}  // namespace tevora::ui
