#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/app_state.h"
#include "store/notice.h"

namespace tevora {

// The texts the registration window shows for one drawing. The window sets txtkai, then txtn4,
// then txtn3.
struct RegistrationView {
    std::string kaiText;
    std::string n4Text;
    std::string n3Text;

    bool operator==(const RegistrationView&) const = default;
};

// What a load or a browse button leaves on the screen. Without a view the boxes stay as they are.
struct BrowseOutcome {
    std::optional<RegistrationView> view;
    std::optional<Notice> notice;
};

// The steps of "<<", "<", ">", ">>".
inline constexpr int16_t kStepFastDown = -10;
inline constexpr int16_t kStepDown = -1;
inline constexpr int16_t kStepUp = 1;
inline constexpr int16_t kStepFastUp = 10;

// Opening the registration window: counts recordCount and shows the last registered drawing;
// with an empty history file the boxes stay empty. A history beyond the slots or with a damaged
// drawing comes with its historyLoadNotice.
BrowseOutcome loadRegistration(AppState& state);

// A browse button: counts recordCount afresh and steps from the drawing box value, wrapping below
// 1 to the drawing after the last (backward) and beyond that drawing to drawing 1 (forward). A
// box value outside 1..10000 counts like an empty box (0).
BrowseOutcome browseDrawings(AppState& state, std::string_view kaiText, int16_t step);

}  // namespace tevora
