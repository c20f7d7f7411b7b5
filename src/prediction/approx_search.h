#pragma once

#include <array>
#include <cstdint>
#include <functional>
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
std::optional<ColumnSearchResult> searchColumnWith(ApproxColumn column, int target,
                                                   const std::function<int16_t(int)>& trans);

// The same search over transitions held in memory: byDraw[d] is trans(d), drawings beyond the
// end of the vector read 0. Transitions are 0..9; others are taken modulo 10.
std::optional<ColumnSearchResult> searchColumn(ApproxColumn column, int target,
                                               std::span<const int16_t> byDraw);

// The transitions of drawings 0..last of a column from records held in memory
// (records[d - 1] is drawing d; drawings past the records read 0).
std::vector<int16_t> columnTransitions(std::span<const DrawRecord> records, ApproxColumn column,
                                       int last);

// What the stretches of one column's history give, whatever the target: for the stretch whose
// newest drawing is e (11 <= e <= last), the sum of its transitions and its sum of squares Syy.
// Built once, it serves every search for a target up to last() + 1 and may be read by several
// threads at once.
class ColumnStretches {
  public:
    // From byDraw[d] = trans(d) for drawings 1..last (beyond the vector they read 0).
    ColumnStretches(std::span<const int16_t> byDraw, int last);

    int last() const { return last_; }
    int16_t transition(int d) const { return trans_[static_cast<std::size_t>(d)]; }
    int sum(int e) const { return sum_[static_cast<std::size_t>(e)]; }
    int16_t squares(int e) const { return squares_[static_cast<std::size_t>(e)]; }
    float mean(int e) const { return stretchMean(sum(e)); }

    // By drawing: trans(d) and 11 * trans(d); by newest drawing: the sum and 1 / sqrt(Syy) (0 when
    // Syy is 0).
    const int16_t* transitions() const { return trans_.data(); }
    const int16_t* elevenTimes() const { return trans11_.data(); }
    const int16_t* sums() const { return sum_.data(); }
    const float* inverseRoot() const { return inverseRoot_.data(); }

  private:
    int last_ = 0;
    std::vector<int16_t> trans_;
    std::vector<int16_t> trans11_;
    std::vector<int16_t> sum_;
    std::vector<int16_t> squares_;
    std::vector<float> inverseRoot_;
};

// Working space of the searches of one thread, kept between calls to spare allocations.
struct SearchScratch {
    std::vector<uint16_t> biased;  // Sxy of each candidate plus 11 * kTermBias
    std::vector<float> key;
    std::vector<int32_t> blockLargest;
    std::vector<float> blockUpper;
};

// The search of column for target over stretches built with last() >= target - 1. Empty below 14.
std::optional<ColumnSearchResult> searchStretches(ApproxColumn column, int target,
                                                  const ColumnStretches& stretches,
                                                  SearchScratch& scratch);

namespace detail {

inline constexpr int kStretch = 11;

// A transition's deviation from its stretch's mean, times 11: a whole number -99..99.
inline int16_t scaledDeviation(int16_t transition, int stretchSum) {
    return static_cast<int16_t>(11 * transition - stretchSum);
}

// One term of Sxy, Sxx or Syy from two scaled deviations: a * b / 121 rounded to the nearest
// integer. The quotient is never a half (121 is odd), so the rounded term is what the running sum
// gains. floor((n + 60) / 121) by a 16-bit multiplication and shift the loops vectorise; the bias
// 121 * 81 keeps the dividend positive, the unbiased term is the result less kTermBias.
inline constexpr int kTermBias = 81;
inline uint16_t biasedTerm(int16_t a, int16_t b) {
    const auto x = static_cast<uint16_t>(a * b + 60 + 121 * kTermBias);
    // The high half of the 16-bit product, then the rest of the shift by 22.
    const auto high = static_cast<uint16_t>((static_cast<uint32_t>(x) * 34664u) >> 16);
    return static_cast<uint16_t>(high >> 6);
}
inline int deviationTerm(int16_t a, int16_t b) {
    return static_cast<int>(biasedTerm(a, b)) - kTermBias;
}

}  // namespace detail

}  // namespace tevora
