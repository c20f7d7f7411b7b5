#pragma once

#include <optional>
#include <string_view>

#include "prediction/prediction_runs.h"
#include "store/app_state.h"
#include "store/notice.h"

namespace tevora {

// The check every prediction run (and "連続予想") makes of its target before it computes: a
// history beyond the slots, a target beyond the slots or 16 bits, or one that lies more than one
// past the last registered drawing (it would be predicted from drawings that are not there). The
// "注意" says what is wrong; empty when the run may go on.
std::optional<Notice> predictionTargetRefusal(int recordCount, long long target);

// The target typed in txtkai's text: its 16-bit value, or for a number beyond 16 bits a value
// beyond them with its sign, so that predictionTargetRefusal refuses it.
long long typedTarget(std::string_view txtkai);

// Where a target beyond the next drawing wraps to: a forward browse step past recordCount + 1,
// or a run's target typed beyond it. A backward step below it wraps to recordCount + 1.
inline constexpr int kWrapTarget = 51;

// What a refused run leaves: its method's half of the current set reads as a reset record has it,
// so that no later store pairs one drawing's candidates with another's.
void clearRefusedHalf(AppState& state, PredictionMethod method);

}  // namespace tevora
