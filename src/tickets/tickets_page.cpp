/*
 * Lays out the printed purchase record in fixed page units, paints it with a QPainter, and fills
 * the on-screen QChart from the same kind of cumulative points. pagesOf() alone decides which rows
 * go on which page. Both ticketsPageCount() and paintTicketsPage() run it afresh, so they agree
 * only when given the same content. Its arithmetic mirrors the spacing of the painting loop, so a
 * change in one has to be made in the other.
 */
#include "tickets/tickets_page.h"

#include <QAreaSeries>
#include <QFont>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

#include "ui/controls.h"
#include "ui/page_drawing.h"

namespace tevora::ui {

namespace {

// Whatever the paper, a page's height that A4 and letter both hold.
constexpr double kHeight = 1250;
constexpr double kRow = kPageRow;
constexpr double kTitle = 40;
constexpr double kFirstPageTop = 420;  // title, summary, chart and its note

// Both lists add up to 1000, so widening one column means narrowing another if the two tables are
// to stay equally wide.
const std::vector<double> kBalanceWidths = {120, 120, 120, 130, 80, 130, 300};
const std::vector<double> kTicketWidths = {60, 90, 110, 60, 100, 60, 100, 200, 220};

// A run of rows of one table on one page.
struct Chunk {
    bool balance = true;
    std::size_t first = 0;
    std::size_t count = 0;
};

// The rows of both tables, page by page; each chunk on a page has its header row.
std::vector<std::vector<Chunk>> pagesOf(const TicketsPageContent& content) {
    // Starting with one page lets the summary and chart print even when both tables are empty. A
    // table without rows gets no chunk, hence neither caption nor header.
    std::vector<std::vector<Chunk>> pages(1);
    double room = kHeight - kFirstPageTop;
    for (bool balance : {true, false}) {
        const std::size_t rows = (balance ? content.balance : content.tickets).rows.size();
        std::size_t done = 0;
        while (done < rows) {
            // A header, a caption and at least one row.
            const auto fits = static_cast<std::size_t>(std::max(0.0, (room - 3 * kRow) / kRow));
            // Less than four rows of room is left, so the table goes on at a fresh page with 1250
            // - 40 = 1210 units. The loop ends only because such a page takes at least one data
            // row, which needs kRow to be 302.5 or less.
            if (fits == 0) {
                pages.emplace_back();
                room = kHeight - kTitle;
                continue;
            }
            const std::size_t count = std::min(fits, rows - done);
            pages.back().push_back({balance, done, count});
            done += count;
            // The three extra rows are the caption, the header and the blank row after the chunk.
            // With room for 10 rows and 20 to place, 7 go here, the room drops to 0 and the other
            // 13 go to the next page.
            room -= (count + 3) * kRow;
        }
    }
    return pages;
}

void chart(QPainter& painter, const std::vector<CumulativePoint>& points, double top,
           double height) {
    // Both limits start at 0, so the zero line stays within the range even when the player is
    // ahead or behind at every drawing.
    long long low = 0;
    long long high = 0;
    for (const CumulativePoint& p : points) {
        low = std::min({low, p.balance, p.bandLow, p.expectedBalance});
        high = std::max({high, p.balance, p.bandHigh, p.expectedBalance});
    }
    // Without points, or with zeros only, low and high would be equal; this turns 0 to 0 into 0 to
    // 1 so that the range has a height.
    high = std::max(high, low + 1);
    PageChart c;
    c.low = static_cast<double>(low);
    c.high = static_cast<double>(high);
    PageChartLine expected{{}, QPen(Qt::darkGray, 1.0)};
    PageChartLine balance{{}, QPen(kNavy, 1.4)};
    for (const CumulativePoint& p : points) {
        c.drawings.push_back(p.drawNo);
        c.bandLow.push_back(static_cast<double>(p.bandLow));
        c.bandHigh.push_back(static_cast<double>(p.bandHigh));
        expected.values.push_back(static_cast<double>(p.expectedBalance));
        balance.values.push_back(static_cast<double>(p.balance));
    }
    c.lines = {std::move(expected), std::move(balance)};
    c.lowText = qtText(yenText(low));
    c.highText = qtText(yenText(high));
    drawPageChart(painter, QRectF(80, top, kPageWidth - 90, height), c);
}

}  // namespace

QString balanceChartNote() {
    return qtText(
        "紺の線: それまでの収支（当せん金 − 購入額）。灰の線: 同じ回に同じ種類・口数の券を"
        "無作為な数字で買ったときの平均の収支（配当が分かる回は実際の配当、ほかは理論配当）。"
        "帯: 回ごとの95%の範囲で、どの回でもその回までの無作為な券の収支は95%の確率でこの中に"
        "あります。線全体が一度も帯の外に出ない確率は95%より小さいので、一度外に出ただけでは"
        "偶然と区別できません。");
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
    // One factor serves both directions, so that everything below can be measured in units of
    // kPageWidth without stretching the text.
    const double scale = page.width() / kPageWidth;
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    double y = pageParagraph(painter, qtText("購入記録 by Tevora"), 0, 22, true);
    if (pageIndex == 0) {
        QString summary;
        for (const std::string& line : content.summary) {
            summary += (summary.isEmpty() ? "" : "\n") + qtText(line);
        }
        y = pageParagraph(painter, summary, y, 12);
        chart(painter, content.cumulative, y + 8, 230);
        pageParagraph(painter, balanceChartNote(), y + 8 + 230 + 18, 11);
        // The tables start at this fixed height, wherever the note ended, because pagesOf() set
        // aside exactly this much of the first page.
        y = kFirstPageTop;
    }
    for (const Chunk& chunk : pages[static_cast<std::size_t>(pageIndex)]) {
        const TicketTable& table = chunk.balance ? content.balance : content.tickets;
        const std::vector<double>& widths = chunk.balance ? kBalanceWidths : kTicketWidths;
        const int textColumns = chunk.balance ? 1 : 5;
        painter.setFont(pageFont(13, true));
        painter.drawText(QRectF(0, y, kPageWidth, kRow), Qt::AlignLeft | Qt::AlignVCenter,
                         qtText(chunk.balance ? "収支（" + content.periodCaption + "）" : "券"));
        y += kRow;
        pageTableRow(painter, table.header, widths, textColumns, y, true);
        y += kRow;
        for (std::size_t r = chunk.first; r < chunk.first + chunk.count; ++r) {
            pageTableRow(painter, table.rows[r], widths, textColumns, y, false);
            y += kRow;
        }
        y += kRow;
    }
}

void showBalanceChart(QChart& chart, const std::vector<CumulativePoint>& points) {
    // Qt deletes the series here, but removeAxis() hands each axis back to its caller, which then
    // has to delete it; otherwise every refill would leave the old axes behind.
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
    band->setName(qtText("無作為な券の95%の範囲（回ごと）"));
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
    // A series can be attached only to an axis of the same chart, so this has to follow the
    // addSeries() and addAxis() calls.
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    const int first = points.front().drawNo;
    // Takes the points to be in ascending order of drawing. A single drawing 6200 gets the range
    // 6200 to 6201 rather than an empty one.
    const int last = std::max(points.back().drawNo, first + 1);
    x->setRange(first, last);
    // Whole drawing numbers only, about five of them.
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(first);
    // Integer division keeps the step whole: 6200 to 6223 gives 23 / 5 = 4, while a span under 5
    // would give 0 and is raised to 1.
    x->setTickInterval(std::max(1, (last - first) / 5));
    // The margin keeps the range open when every value is 0 (-100 to 100); the rounding to nice
    // numbers then starts from these ends.
    y->setRange(bottom - 100, top + 100);
    y->applyNiceNumbers();
}

}  // namespace tevora::ui
