#pragma once

#include <QChart>

#include "analysis/analysis_view.h"

namespace tevora::ui {

// A bar per category with the band of a fair drawing as a shaded area over them and its
// expectation as a line, in the program's fonts.
QChart* bandChart(const ChartFigures& figures);

}  // namespace tevora::ui
