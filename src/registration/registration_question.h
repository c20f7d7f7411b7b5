#pragma once

#include <optional>

#include "registration/register_drawing.h"
#include "store/app_state.h"
#include "store/notice.h"

namespace tevora {

// The question "登録" asks before it writes, when the entries pass their checks: registering
// beyond the drawing after the last leaves drawings unregistered, and registering a stored
// drawing with other numbers replaces them. Empty when there is nothing to ask (or the history
// cannot be read, which the registration itself then reports).
std::optional<Notice> registrationQuestion(const AppState& state, const RegistrationInput& input);

}  // namespace tevora
