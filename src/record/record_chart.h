#pragma once

#include <QChart>
#include <QString>
#include <vector>

#include "record/method_record.h"

namespace tevora::ui {

// Replaces what chart shows with the line of hits minus expectation over the band of chance,
// titled title; only the title when there are no points.
void showExcessChart(QChart& chart, const std::vector<ExcessPoint>& points, const QString& title);

}  // namespace tevora::ui
