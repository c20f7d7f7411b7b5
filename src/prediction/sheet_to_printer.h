#pragma once

#include <QAbstractButton>
#include <QString>

#include "prediction/prediction_sheet.h"
#include "store/app_state.h"
#include "ui/printer.h"
#include "ui/ui_services.h"

namespace tevora::ui {

// Sends the sheet's lines, each in its face and size, to the printer (without ending the
// document).
void sendSheet(Printer& printer, const PredictionSheet& sheet);

// The print button's work: its caption reads "印刷中" (repainted at once) while the sheet of the
// target typed as targetText goes to the printer, then "印刷" again. Failures are shown.
void printPredictionSheet(AppState& state, UiServices& services, QAbstractButton& button,
                          const QString& targetText);

}  // namespace tevora::ui
