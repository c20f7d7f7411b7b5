#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/app_state.h"
#include "store/column_code.h"
#include "store/notice.h"

namespace tevora {

// Column index of every per-column array below: thousands, hundreds, tens, ones.
inline constexpr int kTallyColumns = 4;

// The counts of one tally. An N3 tally leaves the thousands column at zero.
struct RangeCounts {
    std::array<std::array<int16_t, 10>, kTallyColumns> digitCounts{};
    // k = 2 x flag of the previous drawing + flag of the current one.
    std::array<std::array<int16_t, 4>, kTallyColumns> oddEvenChanges{};
    std::array<std::array<int16_t, 4>, kTallyColumns> smallLargeChanges{};
    // Wider than a column count: four columns of 10000 equal digits exceed 16 bits.
    std::array<int32_t, 10> totals{};

    bool operator==(const RangeCounts&) const = default;
};

// The texts of every count cell of the two grids, columns thousands first.
struct StatisticsCells {
    std::array<std::array<std::string, 10>, kTallyColumns> digits;     // lbl4, lbl3, lbl2, lbl1
    std::array<std::string, 10> totals;                                // lbltotal
    std::array<std::array<std::string, 4>, kTallyColumns> oddEven;     // lblg4 .. lblg1
    std::array<std::array<std::string, 4>, kTallyColumns> smallLarge;  // lbld4 .. lbld1

    bool operator==(const StatisticsCells&) const = default;
};

enum class RangeChecks { Apply, Skip };

// What a tally does with a missing or damaged drawing: count what its record holds, as the
// statistics window always has, or leave it out with the pairs it takes part in.
enum class UnreadableDrawings { Count, Skip };

struct TallyOutcome {
    // Empty when the tally stopped: every count cell keeps its text.
    std::optional<StatisticsCells> cells;
    std::optional<RangeCounts> counts;
    std::optional<Notice> notice;
    // Label11: the game of the tally, also after a message.
    std::string gameIndicator;
    int skipped = 0;  // missing or damaged drawings left out (UnreadableDrawings::Skip)
};

struct DefaultViewOutcome {
    std::string startText;  // txtkai0
    std::string endText;    // txtkai1
    TallyOutcome tally;
};

inline constexpr std::string_view kRangeBeyondLast =
    "集計範囲が登録されている最終抽選回数を超えています。";
inline constexpr std::string_view kRangeNotEntered = "集計範囲が未入力です。";
inline constexpr std::string_view kRangeInvalid = "集計範囲が適切ではありません。";

// "４" or "３".
std::string gameIndicatorText(Game game);

// Counts the drawings startText..endText of the history file, with recordCount read afresh, and
// returns the cell texts. With RangeChecks::Apply the two box texts are checked first and a failed
// check returns its Notice and no cells; with Skip the range is cut to 1..recordCount. A tally over
// two or more drawings keeps the records it read in drawHistory.
TallyOutcome rangeTally(AppState& state, Game game, std::string_view startText,
                        std::string_view endText, RangeChecks checks,
                        UnreadableDrawings unreadable = UnreadableDrawings::Count);

// The window's opening view: the N4 tally of the last 30 drawings (from drawing 1 when fewer are
// registered; empty boxes and zero counts when none is), without range checks.
DefaultViewOutcome defaultView(AppState& state);

// "ﾅﾝﾊﾞｰｽﾞ４  第A回から第B回までの統計", with the drawings a tally left out named after it.
std::string tallyHeading(const TallyOutcome& tally, std::string_view startText,
                         std::string_view endText);

// The cell texts of a game's counts: "*" in the thousands cells for N3.
StatisticsCells cellTexts(Game game, const RangeCounts& counts);

}  // namespace tevora
