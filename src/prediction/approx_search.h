#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "store/app_state.h"
#include "store/column_code.h"
#include "store/draw_record.h"
#include "store/numbers.h"

namespace tevora {

// Drawings a search needs before its target: the recent stretch and at least one earlier one.
inline constexpr int kFirstSearchableTarget = 14;

// The game and place of a column of approxSearchResults.
Game approxColumnGame(ApproxColumn column);
Place approxColumnPlace(ApproxColumn column);

// The columns a game's run searches, highest first.
std::span<const ApproxColumn> approxColumnsOf(Game game);

// The transition of a column as a search reads it: 0..9; a damaged value is taken modulo 10.
int16_t searchedTransition(const DrawRecord& record, ApproxColumn column);

// The mean of a stretch from the sum of its eleven transitions, in single precision.
inline float stretchMean(int sum) {
    return toSingle(sum / 11.0);
}

// The scaled transition of continuation v (0 counts as 10): v * recentMean and the quotient by
// bestMean each rounded to single precision, then to an integer halves to even. A best mean of
// 0 leaves the continuation unscaled.
int16_t scaleContinuation(int16_t continuation, float recentMean, float bestMean);

// The two candidate transitions of a scaled transition (its row is the value modulo 10).
std::array<int16_t, 2> candidateTransitions(ApproxColumn column, int16_t scaledTransition);

// The search of one column for target drawing target (base target - 1), with trans(d) giving
// the column's transition of drawing d (called for 1 <= d < target only). Empty when the
// target has no earlier stretch to compare (below 14).
template <class TransitionOf>
std::optional<ColumnSearchResult> searchColumnWith(ApproxColumn column, int target,
                                                   TransitionOf&& trans);

// The same search over transitions held in memory: byDraw[d] is trans(d), drawings beyond the
// end of the vector read 0.
std::optional<ColumnSearchResult> searchColumn(ApproxColumn column, int target,
                                               std::span<const int16_t> byDraw);

// The transitions of drawings 0..last of a column from records held in memory
// (records[d - 1] is drawing d; drawings past the records read 0).
std::vector<int16_t> columnTransitions(std::span<const DrawRecord> records, ApproxColumn column,
                                       int last);

namespace detail {

inline constexpr int kStretch = 11;

// The nearest integer, halves to even, for |x| < 2^51: the addition of 1.5 * 2^52 is rounded
// by the hardware to a whole number. Inline, as the searches round twenty-two times a stretch.
inline double nearestEven(double x) {
    constexpr double kShift = 6755399441055744.0;
    return (x + kShift) - kShift;
}

// A running sum after one more term, rounded halves to even. Sums of transitions 0..9 stay
// far inside 16 bits.
inline double addRounded(double sum, double term) {
    return nearestEven(sum + term);
}

inline int16_t sumValue(double sum) {
    return roundToInt16(sum).value_or(0);
}

inline bool tensColumn(ApproxColumn column) {
    return column == kApproxN4Tens || column == kApproxN3Tens;
}

}  // namespace detail

template <class TransitionOf>
std::optional<ColumnSearchResult> searchColumnWith(ApproxColumn column, int target,
                                                   TransitionOf&& trans) {
    using detail::kStretch;
    const int base = target - 1;
    if (target < kFirstSearchableTarget) {
        return std::nullopt;
    }
    std::array<int16_t, kStretch> recent{};
    int recentSum = 0;
    for (int k = 0; k < kStretch; ++k) {
        recent[k] = trans(base - k);
        recentSum += recent[k];
    }
    const float recentMean = stretchMean(recentSum);
    std::array<double, kStretch> recentDeviation{};
    double sxxSum = 0;  // the recent stretch's sum of squares is the same for every comparison
    for (int k = 0; k < kStretch; ++k) {
        recentDeviation[k] = static_cast<double>(recent[k]) - recentMean;
        sxxSum = detail::addRounded(sxxSum, recentDeviation[k] * recentDeviation[k]);
    }
    const int16_t sxx = detail::sumValue(sxxSum);

    // The candidate stretch ending at e is kept as a window that slides one drawing back.
    std::array<int16_t, kStretch> window{};
    int windowSum = 0;
    for (int k = 0; k < kStretch; ++k) {
        window[k] = trans(base - 1 - k);
        windowSum += window[k];
    }

    const bool lastFoundWins = detail::tensColumn(column);
    float best = -2.0f;
    int bestNewest = 0;
    float bestMean = 0.0f;
    for (int j = 1; j <= base - 12; ++j) {
        const int newest = base - j;
        if (j > 1) {
            // Drop drawing newest + 1, take in drawing newest - 10.
            windowSum -= window[0];
            for (int k = 0; k + 1 < kStretch; ++k) {
                window[k] = window[k + 1];
            }
            window[kStretch - 1] = trans(newest - 10);
            windowSum += window[kStretch - 1];
        }
        const float windowMean = stretchMean(windowSum);
        double sxySum = 0;
        double syySum = 0;
        for (int k = 0; k < kStretch; ++k) {
            const double w = static_cast<double>(window[k]) - windowMean;
            sxySum = detail::addRounded(sxySum, w * recentDeviation[k]);
            syySum = detail::addRounded(syySum, w * w);
        }
        const int16_t sxy = detail::sumValue(sxySum);
        const int16_t syy = detail::sumValue(syySum);
        // A flat stretch has no correlation; it counts as uncorrelated rather than undefined.
        const long long product = static_cast<long long>(sxx) * syy;
        const float correlation =
            product == 0 ? 0.0f : toSingle(sxy / std::sqrt(static_cast<double>(product)));
        const bool better = lastFoundWins ? correlation >= best : correlation > best;
        if (better) {
            best = correlation;
            bestNewest = newest;
            bestMean = windowMean;
        }
    }

    // Only when every rounded correlation fell below -2 is there no best; drawing 1 then follows.
    const int16_t scaled = scaleContinuation(trans(bestNewest + 1), recentMean, bestMean);
    const std::array<int16_t, 2> candidates = candidateTransitions(column, scaled);
    return ColumnSearchResult{candidates[0], candidates[1], scaled};
}

}  // namespace tevora
