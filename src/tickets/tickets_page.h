#pragma once

#include <QChart>
#include <QPainter>
#include <QRectF>
#include <string>
#include <vector>

#include "tickets/balance.h"
#include "tickets/ticket_view.h"

namespace tevora::ui {

// What the printed 購入記録 shows: the balance as the window shows it, its chart and every
// ticket at each of its drawings.
struct TicketsPageContent {
    std::vector<std::string> summary;
    std::string periodCaption;  // "月ごと"
    TicketTable balance;
    std::vector<CumulativePoint> cumulative;
    TicketTable tickets;
};

int ticketsPageCount(const TicketsPageContent& content);

// Draws page pageIndex with painter calls only, so that a PDF keeps its text as text: the first
// page holds the summary, the chart and the balance, the next ones what did not fit and the
// tickets.
void paintTicketsPage(QPainter& painter, const QRectF& page, int pageIndex,
                      const TicketsPageContent& content);

// Replaces what chart shows with the cumulative balance, the balance random tickets give on
// average and their 95 % band, shaded; only the title when there is no drawing.
void showBalanceChart(QChart& chart, const std::vector<CumulativePoint>& points);

// The words under the chart, on the screen and on paper.
QString balanceChartNote();

}  // namespace tevora::ui
