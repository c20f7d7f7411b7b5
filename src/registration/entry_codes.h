#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/app_state.h"
#include "store/entry_values.h"

namespace tevora {

// The Change of txtn3: entryN3Digit follows the text; returns the texts of txth33, txth32, txth31.
std::array<std::string, 3> changeN3Entry(AppState& state, std::string_view text);

// The Change of txtn4: entryN4Digit follows the text; returns the texts of txth44..txth41.
std::array<std::string, 4> changeN4Entry(AppState& state, std::string_view text);

}  // namespace tevora
