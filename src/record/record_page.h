#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

#include "record/record_view.h"

namespace tevora::ui {

// What the printed record shows: the window's tables and its chart as it is set.
struct RecordPageContent {
    QString verdict;  // the live record's evidence against chance
    QString range;    // "第6106回から第7105回まで"
    QString early;    // the early-period sentence, and whether the range includes it
    QString pValues;  // what the table's p-values hold for
    RecordTable hits;
    RecordTable money;
    RecordTable realMoney;  // money at the real payouts, where they are known
    QString chartCaption;
    std::vector<ExcessPoint> chart;
    QString liveSummary;
    RecordTable liveHits;
    RecordTable liveMoney;
    RecordTable liveRealMoney;
    QString nextCaption;
    RecordTable odds;
};

inline constexpr int kRecordPages = 2;

// Draws page pageIndex (0: the backtest and its chart, 1: the live record and the odds) into
// page with painter calls only, so that a PDF keeps its text as text.
void paintRecordPage(QPainter& painter, const QRectF& page, int pageIndex,
                     const RecordPageContent& content);

// The texts the window and the page share.
QString moneyNote();
QString honestTestNote();
QString chartNote();

}  // namespace tevora::ui
