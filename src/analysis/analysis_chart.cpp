#include "analysis/analysis_chart.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

#include "ui/controls.h"

namespace tevora::ui {

namespace {

const QColor kBars{70, 110, 170};
const QColor kBand{255, 160, 0, 110};
const QColor kExpected{200, 0, 0};
constexpr std::size_t kNamedCategories = 12;

// A value per category drawn as a flat step across the category's width.
void addSteps(QLineSeries* series, const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = static_cast<double>(i);
        series->append(x - 0.5, values[i]);
        series->append(x + 0.5, values[i]);
    }
}

}  // namespace

QChart* bandChart(const ChartFigures& figures) {
    auto* chart = new QChart;
    chart->setTitle(qtText(figures.title));
    chart->setTitleFont(uiFont(kGothic, 10.5, true));
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setFont(uiFont(kPGothic, 9));
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto* set = new QBarSet(qtText(figures.valueCaption));
    set->setColor(kBars);
    set->setBorderColor(kBars.darker(130));
    double top = 1;
    for (double v : figures.values) {
        *set << v;
        top = std::max(top, v);
    }
    auto* bars = new QBarSeries;
    bars->append(set);
    bars->setBarWidth(0.6);

    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    std::vector<double> highs;
    std::vector<double> lows;
    for (const Band& band : figures.bands) {
        highs.push_back(band.high);
        lows.push_back(band.low);
        top = std::max(top, static_cast<double>(band.high));
    }
    addSteps(upper, highs);
    addSteps(lower, lows);
    auto* band = new QAreaSeries(upper, lower);
    // The area draws its edges but does not own them.
    upper->setParent(band);
    lower->setParent(band);
    band->setName(qtText("95% の範囲"));
    band->setColor(kBand);
    band->setBorderColor(kBand.darker(150));

    auto* expected = new QLineSeries;
    expected->setName(qtText("期待値"));
    expected->setPen(QPen(kExpected, 2));
    addSteps(expected, figures.expected);

    // The band behind the bars, so that each bar's top shows against it.
    chart->addSeries(band);
    chart->addSeries(bars);
    chart->addSeries(expected);

    QAbstractAxis* x = nullptr;
    if (figures.categories.size() > kNamedCategories) {
        // The sums are too many to name each: a few are named, under their bars.
        auto* values = new QCategoryAxis;
        values->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        values->setRange(-0.5, static_cast<double>(figures.categories.size()) - 0.5);
        values->setStartValue(-0.5);
        const std::size_t step =
            (figures.categories.size() + kNamedCategories - 1) / kNamedCategories;
        for (std::size_t i = 0; i < figures.categories.size(); i += step) {
            values->append(qtText(figures.categories[i]), static_cast<double>(i));
        }
        x = values;
    } else {
        auto* names = new QBarCategoryAxis;
        for (const std::string& category : figures.categories) {
            names->append(qtText(category));
        }
        x = names;
    }
    // A little smaller than the values: the shapes' names must fit under their bars.
    x->setLabelsFont(uiFont(kPGothic, 8.25));
    auto* y = new QValueAxis;
    // Where every bar and band stands well above 0, the axis starts a little below the lowest
    // of them, so that the band is not a thin strip at the top.
    double lowest = top;
    for (double v : figures.values) {
        lowest = std::min(lowest, v);
    }
    for (double low : lows) {
        lowest = std::min(lowest, low);
    }
    const double bottom = lowest > 0.4 * top ? lowest - 0.15 * (top - lowest) : 0.0;
    y->setRange(bottom, top + 0.08 * (top - bottom));
    y->applyNiceNumbers();
    y->setLabelFormat("%d");
    y->setLabelsFont(uiFont(kPGothic, 9));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    return chart;
}

}  // namespace tevora::ui
