/*
 * Lays out the two pages of the printed record from texts and tables prepared beforehand.
 * paintRecordPage scales the painter to a fixed page width and then works down the page: each
 * paragraph, table or chart takes the y where it starts and gives back the y where the next one
 * starts. The order of the calls is therefore the layout, and a part that is added must pass its y
 * on, or the next one is painted over it.
 */
#include "record/record_page.h"

#include <QFont>
#include <algorithm>

#include "record/real_money.h"
#include "ui/controls.h"
#include "ui/page_drawing.h"
#include "ui/ui_services.h"

namespace tevora::ui {

namespace {

// Draws a table with ruled cells; the first columns are text, the rest numbers. Returns the
// bottom.
double table(QPainter& painter, const RecordTable& t, const std::vector<double>& widths,
             double top) {
    pageTableRow(painter, t.header, widths, 2, top, true);
    double y = top + kPageRow;
    for (const auto& row : t.rows) {
        pageTableRow(painter, row, widths, 2, y, false);
        y += kPageRow;
    }
    // The header takes one row height too: 3 rows end at top + 4 * kPageRow, and 10 units of gap
    // follow.
    return y + 10;
}

// The chart as on the screen: the band of chance shaded, zero, and the line of hits minus
// expectation.
double chart(QPainter& painter, const std::vector<ExcessPoint>& points, double top, double height) {
    const QRectF frame(60, top, kPageWidth - 70, height);
    PageChart c;
    if (!points.empty()) {
        const ExcessRange range = excessRange(points);
        c.low = range.low;
        // A range narrower than 1 is stretched upwards, so that the scale keeps some height: -0.2
        // to 0.3 becomes -0.2 to 0.8.
        c.high = range.high - range.low < 1 ? range.low + 1 : range.high;
    }
    PageChartLine excess{{}, QPen(kNavy, 1.2)};
    for (const ExcessPoint& p : points) {
        c.drawings.push_back(p.target);
        c.bandLow.push_back(p.low);
        c.bandHigh.push_back(p.high);
        excess.values.push_back(p.excess);
    }
    c.lines.push_back(std::move(excess));
    c.lowText = QString::number(c.low, 'f', 1);
    c.highText = QString::number(c.high, 'f', 1);
    drawPageChart(painter, frame, c);
    return points.empty() ? top + height + 10 : frame.bottom() + 24;
}

// One width per column, in units of kPageWidth and in the order of the table's header: 8 for
// hitTable, 7 for moneyTable, 5 for oddsTable. A column added to a table needs its width here.
const std::vector<double> kHitWidths = {230, 210, 70, 70, 80, 110, 110, 100};
const std::vector<double> kMoneyWidths = {230, 80, 80, 140, 140, 80, 160};
const std::vector<double> kRealMoneyWidths = {230, 80, 80, 130, 130, 70, 160, 120};
const std::vector<double> kOddsWidths = {230, 180, 200, 200, 130};

}  // namespace

QString moneyNote() {
    // The price comes from ticketPriceText, as in the heading of the odds table, so the two cannot
    // disagree.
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
    // One factor for both directions keeps the proportions; a page twice kPageWidth wide is
    // painted at scale 2. The painter's transform and pen are still changed on return.
    const double scale = page.width() / kPageWidth;
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    double y = pageParagraph(painter, qtText("成績 by Tevora"), 0, 22, true);
    if (pageIndex == 0) {
        y = pageParagraph(painter, content.verdict, y, 12, true);
        y = pageParagraph(painter, qtText("バックテスト  ") + content.range, y, 14, true);
        y = pageParagraph(painter, content.early, y, 11);
        y = table(painter, content.hits, kHitWidths, y);
        y = pageParagraph(painter, content.pValues, y, 11);
        y = pageParagraph(painter, moneyNote(), y, 11);
        y = table(painter, content.money, kMoneyWidths, y);
        y = pageParagraph(painter, qtText(realMoneyNote()), y, 11);
        y = table(painter, content.realMoney, kRealMoneyWidths, y);
        y = pageParagraph(painter, content.chartCaption, y, 13, true);
        y = chart(painter, content.chart, y + 8, 260);
        pageParagraph(painter, chartNote(), y, 11);
        return;
    }
    y = pageParagraph(painter, qtText("実績  ") + content.liveSummary, y, 14, true);
    y = pageParagraph(painter, honestTestNote(), y, 11);
    y = table(painter, content.liveHits, kHitWidths, y);
    y = table(painter, content.liveMoney, kMoneyWidths, y);
    y = pageParagraph(painter, qtText(realMoneyNote()), y, 11);
    y = table(painter, content.liveRealMoney, kRealMoneyWidths, y);
    y = pageParagraph(painter, content.nextCaption, y + 10, 14, true);
    table(painter, content.odds, kOddsWidths, y);
}

}  // namespace tevora::ui
