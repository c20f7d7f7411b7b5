#pragma once

#include "tickets/ticket_log.h"

class QComboBox;
class QWidget;

namespace tevora::ui {

// cmbgame (ナンバーズ３, ナンバーズ４) and cmbkind (ストレート, ボックス, セット, ミニ), as every
// window that makes tickets offers them.
QComboBox* gameBox(QWidget* parent);
QComboBox* playKindBox(QWidget* parent);

// The kind chosen in a playKindBox; ストレート when none is.
PlayKind chosenPlayKind(const QComboBox* box);

}  // namespace tevora::ui
