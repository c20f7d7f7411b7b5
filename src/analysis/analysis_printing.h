#pragma once

#include <QString>

class QChartView;
class QPagedPaintDevice;
class QPainter;
class QTableWidget;

namespace tevora::ui {

// Draws a tab of the analysis window for the device at its own resolution: the heading, the
// chart drawn afresh from its scene (a tab without one passes none), the note, and the table's
// rows as text in their current order, continued on further pages. False when a page cannot be
// started.
bool paintAnalysisTab(QPainter& painter, QPagedPaintDevice& device, const QString& heading,
                      QChartView* chart, const QString& note, const QTableWidget& table);

}  // namespace tevora::ui
