/*
 * Writes the coming drawing as a two-key object, leaving the unknown-date case to dateJson.
 */
#include "json/next_json.h"

#include "json/json_text.h"

namespace tevora {

nlohmann::json nextDrawingJson(const NextDrawing& next) {
    nlohmann::json object;
    object["draw"] = next.drawNo;
    object["date"] = dateJson(next.date);
    return object;
}

}  // namespace tevora
