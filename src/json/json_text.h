#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "store/draw_facts.h"

namespace tevora {

// One line of JSON output.
inline std::string jsonText(const nlohmann::json& object) {
    // A corrupt prediction file may hold bytes that are no UTF-8; they must not stop the output.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A date as "YYYY-MM-DD", null when unknown.
inline nlohmann::json dateJson(int date) {
    return date == 0 ? nlohmann::json(nullptr) : nlohmann::json(isoDate(date));
}

}  // namespace tevora
