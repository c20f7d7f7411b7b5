#pragma once

namespace tevora {

// The four browse buttons of the registration and prediction windows, "<<", "<", ">" and ">>";
// each value is the step in drawings.
enum class BrowseStep : int { FastBack = -10, Back = -1, Forward = 1, FastForward = 10 };

constexpr int stepSize(BrowseStep step) {
    return static_cast<int>(step);
}

}  // namespace tevora
