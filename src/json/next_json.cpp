/*
 * Turns the computed state of the coming, the last and the still unregistered drawings into one
 * JSON object whose five top-level keys are present in every result; what is unknown or empty
 * becomes null.
 */
#include "json/next_json.h"

#include "json/json_text.h"

namespace tevora {

nlohmann::json nextDrawingJson(const DrawingsDue& due) {
    nlohmann::json object;
    object["draw"] = due.nextDraw;
    object["date"] = dateJson(due.nextDate);
    object["today"] = dateJson(due.today);
    object["lastDrawn"] =
        due.lastDrawn == 0
            ? nlohmann::json(nullptr)
            : nlohmann::json{{"draw", due.lastDrawn}, {"date", dateJson(due.lastDrawnDate)}};
    object["due"] =
        due.dueCount() == 0
            ? nlohmann::json(nullptr)
            : nlohmann::json{{"from", due.dueFrom}, {"to", due.dueTo}, {"count", due.dueCount()}};
    return object;
}

}  // namespace tevora
