#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "store/app_state.h"
#include "store/column_code.h"
#include "store/notice.h"

namespace tevora {

inline constexpr int kLagCount = 3;

// The column places of a game, highest first.
inline std::span<const Place> gamePlaces(Game game) {
    return game == Game::N3 ? std::span<const Place>(kN3Places) : std::span<const Place>(kN4Places);
}

// The counter column (1..7) of a place of a game: N4 ones..thousands are 1..4, N3 ones..hundreds
// 5..7.
int counterColumn(Game game, Place place);

// The winning digit of a place in a record, as stored (it may lie outside 0..9 in a bad file).
int16_t recordDigit(const DrawRecord& record, Game game, Place place);

inline bool isDigit(int16_t value) {
    return value >= 0 && value <= 9;
}

// The working arrays of one lag (1..3) and place.
DigitRates& lagRates(AppState& state, int lag, Place place);
DigitPoints& lagPoints(AppState& state, int lag, Place place);
ColumnPoints& columnPoints(AppState& state, Place place);
RankOrder& rankOrder(AppState& state, Place place);

// The smallest target a run accepts: three drawings must precede it.
inline constexpr int kFirstAccumulationTarget = 4;

// The target drawing of a run read from txtkai's text, or the "注意" message that refuses it
// (predictionTargetRefusal, or fewer than three drawings before it).
struct AccumulationTarget {
    int target = 0;
    std::optional<Notice> refusal;
};
AccumulationTarget accumulationTarget(int recordCount, std::string_view txtkai);

// The message for a target below kFirstAccumulationTarget.
Notice tooFewDrawingsNotice();

// Reads drawings first..last into out[0..] from the history file, keeping each in its
// drawHistory slot; a drawing beyond the end is the all-zero record. With first below 1 or an
// empty range nothing is read and out is empty.
std::optional<Notice> readDrawings(AppState& state, int first, int last,
                                   std::vector<DrawRecord>& out);

}  // namespace tevora
