#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>

#include "record/method_record.h"
#include "record/payouts.h"
#include "store/store_marks.h"

namespace tevora {

// True when every candidate of the method's block is a digit: a block that a run has filled, not
// a reset ("-") or a never-written (NUL) one.
bool blockIsWhole(const PredictionSet& set, PredictionRun method);

// The predictions stored for drawings from..to before their drawings were registered (timings[n -
// 1] is drawing n's; one beyond the list is of unknown time), whose winning numbers are registered
// and whole, scored like the backtest. Each method counts only the drawings where its block is
// whole; the targets are the drawings where any block counts. One stored after its drawing or at
// an unknown time is counted apart (later, unknown) and never scored.
RecordReport liveRecord(std::span<const DrawRecord> history,
                        std::span<const PredictionRecord> predictions,
                        std::span<const StoreTiming> timings, int from, int to);

// The evidence of the honest stored predictions of drawings 1..to whose winning numbers are
// registered and whole: it starts at the first of them, whatever range the record shows.
Evidence liveEvidence(std::span<const DrawRecord> history,
                      std::span<const PredictionRecord> predictions,
                      std::span<const StoreTiming> timings, int to);

// liveRecord over the files of folder, from drawing 1 (default) to the last registered one. It
// runs no backtest: its evidence starts at its first honest prediction, so it has no early period.
RecordOutcome runLiveRecord(const std::filesystem::path& folder, std::optional<int> from,
                            std::optional<int> to);

// The drawing after the last registered one and the odds of each method's stored candidates;
// a method whose block is not whole has none.
struct NextTargetOdds {
    int target = 0;
    std::array<std::optional<CandidateOdds>, 4> methods;  // in the order of kContinuousOrder
};

NextTargetOdds nextTargetOdds(std::span<const DrawRecord> history,
                              std::span<const PredictionRecord> predictions);

}  // namespace tevora
