#pragma once

#include <nlohmann/json.hpp>

#include "store/draw_calendar.h"

namespace tevora {

// The next drawing as next --json writes it: its number and its date by the calendar (null when
// unknown).
nlohmann::json nextDrawingJson(const NextDrawing& next);

}  // namespace tevora
