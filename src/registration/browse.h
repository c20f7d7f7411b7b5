#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/app_state.h"
#include "store/browse_step.h"
#include "store/draw_facts.h"
#include "store/history_lock.h"
#include "store/notice.h"

namespace tevora {

// The texts the registration window shows for one drawing. The window sets txtkai, then txtn4,
// then txtn3.
struct RegistrationView {
    std::string txtkai;
    std::string txtn4;
    std::string txtn3;

    bool operator==(const RegistrationView&) const = default;
};

// What a load or a browse button leaves on the screen. Without a view the boxes stay as they are.
struct BrowseOutcome {
    std::optional<RegistrationView> view;
    std::optional<Notice> notice;
};

// Opening the registration window: counts recordCount and shows the last registered drawing;
// with an empty history file the boxes stay empty. A history beyond the slots or with a damaged
// drawing comes with its historyLoadNotice.
BrowseOutcome loadRegistration(AppState& state);
// The same for a caller that holds the lock (shared or exclusive); one that is not held shows
// nothing and says why.
BrowseOutcome loadRegistration(AppState& state, const HistoryLock& lock);

// Opening on the drawings due: the first drawing drawn by now (seconds since 1970 UTC) and not
// registered, ready to be typed; the last registered drawing when none is due.
BrowseOutcome loadRegistrationDue(AppState& state, const DrawFacts& facts, long long now);

// A browse button: counts recordCount afresh and steps from the drawing box value, wrapping below
// 1 to the drawing after the last (backward) and beyond that drawing to drawing 1 (forward). A
// box value outside 1..10000 counts like an empty box (0).
BrowseOutcome browseDrawings(AppState& state, std::string_view txtkai, BrowseStep step);
BrowseOutcome browseDrawings(AppState& state, std::string_view txtkai, BrowseStep step,
                             const HistoryLock& lock);

}  // namespace tevora
