#include "tickets/tickets_page.h"

#include <QAreaSeries>
#include <QFont>
#include <QLineSeries>
#include <QPolygonF>
#include <QValueAxis>
#include <algorithm>

#include "ui/controls.h"

namespace tevora::ui {

namespace {

// The page is laid out on a width of 1000 units and, whatever the paper, a height that A4 and
// letter both hold.
constexpr double kWidth = 1000;
constexpr double kHeight = 1250;
constexpr double kRow = 17;
constexpr double kTitle = 40;
constexpr double kFirstPageTop = 420;  // title, summary, chart and its note

const std::vector<double> kBalanceWidths = {120, 120, 120, 130, 80, 130, 300};
const std::vector<double> kTicketWidths = {60, 90, 110, 60, 100, 60, 100, 200, 220};

QFont pageFont(int pixels, bool bold = false) {
    QFont font(qtText(kGothic));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

double paragraph(QPainter& painter, const QString& text, double top, int pixels,
                 bool bold = false) {
    painter.setFont(pageFont(pixels, bold));
    QRectF used;
    painter.drawText(QRectF(0, top, kWidth, 400), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     text, &used);
    return top + used.height() + 4;
}

void drawRow(QPainter& painter, const std::vector<std::string>& cells,
             const std::vector<double>& widths, int textColumns, double y, bool header) {
    painter.setFont(pageFont(11));
    double x = 0;
    for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
        const QRectF cell(x, y, widths[c], kRow);
        if (header) {
            painter.fillRect(cell, kHeaderGrey);
        }
        painter.drawRect(cell);
        const Qt::Alignment align = header || static_cast<int>(c) < textColumns
                                        ? Qt::AlignLeft | Qt::AlignVCenter
                                        : Qt::AlignRight | Qt::AlignVCenter;
        painter.drawText(cell.adjusted(3, 0, -3, 0), align, qtText(cells[c]));
        x += widths[c];
    }
}

// A run of rows of one table on one page.
struct Chunk {
    bool balance = true;
    std::size_t first = 0;
    std::size_t count = 0;
};

// The rows of both tables, page by page; each chunk on a page has its header row.
std::vector<std::vector<Chunk>> pagesOf(const TicketsPageContent& content) {
    std::vector<std::vector<Chunk>> pages(1);
    double room = kHeight - kFirstPageTop;
    for (bool balance : {true, false}) {
        const std::size_t rows = (balance ? content.balance : content.tickets).rows.size();
        std::size_t done = 0;
        while (done < rows) {
            // A header, a caption and at least one row.
            const auto fits = static_cast<std::size_t>(std::max(0.0, (room - 3 * kRow) / kRow));
            if (fits == 0) {
                pages.emplace_back();
                room = kHeight - kTitle;
                continue;
            }
            const std::size_t count = std::min(fits, rows - done);
            pages.back().push_back({balance, done, count});
            done += count;
            room -= (count + 3) * kRow;
        }
    }
    return pages;
}

void chart(QPainter& painter, const std::vector<CumulativePoint>& points, double top,
           double height) {
    const QRectF frame(80, top, kWidth - 90, height);
    painter.drawRect(frame);
    if (points.empty()) {
        return;
    }
    long long low = 0;
    long long high = 0;
    for (const CumulativePoint& p : points) {
        low = std::min({low, p.balance, p.bandLow, p.expectedBalance});
        high = std::max({high, p.balance, p.bandHigh, p.expectedBalance});
    }
    high = std::max(high, low + 1);
    const double first = points.front().drawNo;
    const double span = std::max(1.0, points.back().drawNo - first);
    const auto at = [&](double drawNo, long long yen) {
        return QPointF(frame.left() + (drawNo - first) / span * frame.width(),
                       frame.bottom() - static_cast<double>(yen - low) /
                                            static_cast<double>(high - low) * frame.height());
    };
    QPolygonF band;
    for (const CumulativePoint& p : points) {
        band << at(p.drawNo, p.bandHigh);
    }
    for (auto p = points.rbegin(); p != points.rend(); ++p) {
        band << at(p->drawNo, p->bandLow);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kChanceBand);
    painter.drawPolygon(band);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::gray, 0.8, Qt::DashLine));
    painter.drawLine(at(first, 0), at(first + span, 0));
    QPolygonF expected;
    QPolygonF balance;
    for (const CumulativePoint& p : points) {
        expected << at(p.drawNo, p.expectedBalance);
        balance << at(p.drawNo, p.balance);
    }
    painter.setPen(QPen(Qt::darkGray, 1.0));
    painter.drawPolyline(expected);
    painter.setPen(QPen(kNavy, 1.4));
    painter.drawPolyline(balance);
    painter.setPen(Qt::black);
    painter.setFont(pageFont(10));
    painter.drawText(QRectF(0, frame.top() - 6, 76, 12), Qt::AlignRight | Qt::AlignVCenter,
                     qtText(yenText(high)));
    painter.drawText(QRectF(0, frame.bottom() - 6, 76, 12), Qt::AlignRight | Qt::AlignVCenter,
                     qtText(yenText(low)));
    painter.drawText(QRectF(frame.left(), frame.bottom() + 2, 200, 12), Qt::AlignLeft,
                     qtText("第%1回").arg(points.front().drawNo));
    painter.drawText(QRectF(frame.right() - 200, frame.bottom() + 2, 200, 12), Qt::AlignRight,
                     qtText("第%1回").arg(points.back().drawNo));
}

}  // namespace

QString balanceChartNote() {
    return qtText(
        "紺の線: それまでの収支（当せん金 − 購入額）。灰の線: 同じ回に同じ種類・口数の券を"
        "無作為な数字で買ったときの平均の収支。帯: 無作為な券の収支が95%の確率で収まる範囲"
        "（理論配当）。線が帯の中にある間は、偶然と区別できません。");
}

int ticketsPageCount(const TicketsPageContent& content) {
    return static_cast<int>(pagesOf(content).size());
}

void paintTicketsPage(QPainter& painter, const QRectF& page, int pageIndex,
                      const TicketsPageContent& content) {
    const std::vector<std::vector<Chunk>> pages = pagesOf(content);
    if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size())) {
        return;
    }
    const double scale = page.width() / kWidth;
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    double y = paragraph(painter, qtText("購入記録 by Tevora"), 0, 22, true);
    if (pageIndex == 0) {
        QString summary;
        for (const std::string& line : content.summary) {
            summary += (summary.isEmpty() ? "" : "\n") + qtText(line);
        }
        y = paragraph(painter, summary, y, 12);
        chart(painter, content.cumulative, y + 8, 230);
        paragraph(painter, balanceChartNote(), y + 8 + 230 + 18, 11);
        y = kFirstPageTop;
    }
    for (const Chunk& chunk : pages[static_cast<std::size_t>(pageIndex)]) {
        const TicketTable& table = chunk.balance ? content.balance : content.tickets;
        const std::vector<double>& widths = chunk.balance ? kBalanceWidths : kTicketWidths;
        const int textColumns = chunk.balance ? 1 : 5;
        painter.setFont(pageFont(13, true));
        painter.drawText(QRectF(0, y, kWidth, kRow), Qt::AlignLeft | Qt::AlignVCenter,
                         qtText(chunk.balance ? "収支（" + content.periodCaption + "）" : "券"));
        y += kRow;
        drawRow(painter, table.header, widths, textColumns, y, true);
        y += kRow;
        for (std::size_t r = chunk.first; r < chunk.first + chunk.count; ++r) {
            drawRow(painter, table.rows[r], widths, textColumns, y, false);
            y += kRow;
        }
        y += kRow;
    }
}

void showBalanceChart(QChart& chart, const std::vector<CumulativePoint>& points) {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(qtText("収支の累計と無作為な券の95%の範囲"));
    if (points.empty()) {
        return;
    }
    // The band owns its edges: an area series does not delete them itself.
    auto* band = new QAreaSeries;
    auto* high = new QLineSeries(band);
    auto* low = new QLineSeries(band);
    auto* expected = new QLineSeries;
    auto* balance = new QLineSeries;
    double bottom = 0;
    double top = 0;
    for (const CumulativePoint& p : points) {
        high->append(p.drawNo, static_cast<double>(p.bandHigh));
        low->append(p.drawNo, static_cast<double>(p.bandLow));
        expected->append(p.drawNo, static_cast<double>(p.expectedBalance));
        balance->append(p.drawNo, static_cast<double>(p.balance));
        bottom = std::min({bottom, static_cast<double>(p.bandLow), static_cast<double>(p.balance)});
        top = std::max({top, static_cast<double>(p.bandHigh), static_cast<double>(p.balance)});
    }
    band->setUpperSeries(high);
    band->setLowerSeries(low);
    band->setName(qtText("無作為な券の95%の範囲"));
    band->setColor(kChanceBand);
    band->setBorderColor(kChanceBandEdge);
    expected->setName(qtText("無作為な券の平均"));
    expected->setColor(Qt::darkGray);
    balance->setName(qtText("収支"));
    balance->setColor(kNavy);
    chart.addSeries(band);
    chart.addSeries(expected);
    chart.addSeries(balance);
    auto* x = new QValueAxis;
    x->setLabelFormat("%d");
    x->setTitleText(qtText("抽選回"));
    auto* y = new QValueAxis;
    y->setLabelFormat("%.0f");
    y->setTitleText(qtText("円"));
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    const int first = points.front().drawNo;
    const int last = std::max(points.back().drawNo, first + 1);
    x->setRange(first, last);
    // Whole drawing numbers only, about five of them.
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(first);
    x->setTickInterval(std::max(1, (last - first) / 5));
    y->setRange(bottom - 100, top + 100);
    y->applyNiceNumbers();
}

}  // namespace tevora::ui
