#pragma once

#include <nlohmann/json.hpp>

#include "store/drawings_due.h"

namespace tevora {

// The drawings due as next --json writes them: the next drawing to come and its date (null when
// unknown), today in Japan, the last drawing drawn, and the drawn ones not yet registered (null
// when none).
nlohmann::json nextDrawingJson(const DrawingsDue& due);

}  // namespace tevora
