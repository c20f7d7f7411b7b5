#pragma once

namespace tevora {

// The four browse buttons of the registration and prediction windows, "<<", "<", ">" and ">>";
// each value is the step in drawings. Stay shows the drawing browsed to as the files now hold it.
enum class BrowseStep : int { FastBack = -10, Back = -1, Stay = 0, Forward = 1, FastForward = 10 };

constexpr int stepSize(BrowseStep step) {
    return static_cast<int>(step);
}

}  // namespace tevora
