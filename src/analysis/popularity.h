#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/column_code.h"
#include "store/draw_facts.h"
#include "store/draw_record.h"

namespace tevora {

// Kinds of numbers a player can choose, by the winning number of a drawing.
enum class NumberKind {
    Any,            // every drawing, the baseline
    AllDifferent,   // no digit twice
    Repeated,       // a digit twice or more, not all equal
    AllEqual,       // one digit repeated
    DateLike,       // reads as a date: MMDD for N4, MDD for N3
    Sequence,       // consecutive digits up or down: 123, 4321
    RecentlyDrawn,  // the same number as one of the ten drawings before
    SmallDigits,    // every digit 0..4
};

// The real straight payout of the drawings of one kind against the theoretical one: its median
// ratio with a 95 % interval of the median, and the same measured on the first 60 % of the
// drawings with known payouts beside the last 40 %.
struct PopularityRow {
    NumberKind kind = NumberKind::Any;
    std::string caption;  // Japanese
    int drawings = 0;
    double median = 0.0;       // 0 when no drawing
    bool hasInterval = false;  // too few drawings for an interval that covers 95 %
    double low = 0.0;
    double high = 0.0;
    int earlyDrawings = 0;
    double earlyMedian = 0.0;
    int lateDrawings = 0;
    double lateMedian = 0.0;
};

// Every kind over the drawings of history (history[d - 1] is drawing d) whose straight payout
// of game is known.
std::vector<PopularityRow> popularity(Game game, std::span<const DrawRecord> history,
                                      const DrawFacts& facts);

inline constexpr double kMedianCoverage = 0.95;
inline constexpr const char* kTooFewForInterval = "件数が少なく区間を出せません";

// The ranks low < high of n sorted values between which the median of their distribution lies
// with at least 95 % chance, exactly, as close together as that allows; none for n below 6.
struct MedianRanks {
    int low = 0;
    int high = 0;
};
std::optional<MedianRanks> medianIntervalRanks(int n);

// What the figures can and cannot say, for the window and the help.
std::string popularityNote();

// The rows of both games for the 配当 tab, as texts: game, kind, drawings, median ratio, its
// interval, and the early and late medians with their drawings.
struct PopularityTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
PopularityTable popularityTable(std::span<const DrawRecord> history, const DrawFacts& facts);

}  // namespace tevora
