/*
 * Rebuilds a QChart from a list of points. It strips the old series and axes, adds a shaded band
 * between two edge lines and the line of hits minus expectation, then fits the axes to the points.
 */
#include "record/record_chart.h"

#include <QAreaSeries>
#include <QLineSeries>
#include <QValueAxis>

#include "ui/controls.h"

namespace tevora::ui {

void showExcessChart(QChart& chart, const std::vector<ExcessPoint>& points, const QString& title) {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        // removeAxis hands the axis back to the caller, so it has to be deleted here; otherwise
        // each redraw would leak two axes.
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(title);
    if (points.empty()) {
        return;
    }
    // The band owns its edges: an area series does not delete them itself.
    auto* band = new QAreaSeries;
    auto* high = new QLineSeries(band);
    auto* low = new QLineSeries(band);
    auto* excess = new QLineSeries;
    for (const ExcessPoint& p : points) {
        high->append(p.target, p.high);
        low->append(p.target, p.low);
        excess->append(p.target, p.excess);
    }
    band->setUpperSeries(high);
    band->setLowerSeries(low);
    band->setName(
        qtText("一度だけ見るときの偶然の範囲（上の縁で、範囲の最初からの証拠の強さ 20）"));
    band->setColor(kChanceBand);
    band->setBorderColor(kChanceBandEdge);
    excess->setName(qtText("的中数 − 期待数"));
    excess->setColor(kNavy);
    chart.addSeries(band);
    chart.addSeries(excess);
    auto* x = new QValueAxis;
    x->setLabelFormat("%d");
    x->setTitleText(qtText("抽選回"));
    auto* y = new QValueAxis;
    y->setLabelFormat("%.1f");
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    // attachAxis works only for a series and an axis the chart already holds, so this comes after
    // addSeries and addAxis.
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    const ExcessRange range = excessRange(points);
    x->setRange(points.front().target, points.back().target);
    // The half unit on each side gives even a flat range some height: 2 to 2 becomes 1.5 to 2.5
    // before rounding.
    y->setRange(range.low - 0.5, range.high + 0.5);
    y->applyNiceNumbers();
}

}  // namespace tevora::ui
