#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tevora::cli {

// One line of JSON output.
inline std::string jsonText(const nlohmann::json& object) {
    // A corrupt prediction file may hold bytes that are no UTF-8; they must not stop the output.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tevora::cli
