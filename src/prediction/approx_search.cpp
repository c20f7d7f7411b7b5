#include "prediction/approx_search.h"

#include <cmath>

namespace tevora {

namespace {

// Rows 0..9 (scaled transition modulo 10) of each column, in approxSearchResults order.
using CandidateTable = std::array<std::array<std::array<int16_t, 2>, 10>, 7>;
constexpr CandidateTable kCandidateTables = {{
    // N4 thousands
    {{{2, 9}, {2, 3}, {3, 8}, {1, 3}, {2, 4}, {1, 2}, {3, 5}, {3, 9}, {4, 6}, {4, 5}}},
    // N4 hundreds
    {{{5, 7}, {3, 8}, {0, 2}, {1, 6}, {3, 8}, {1, 8}, {6, 8}, {0, 7}, {8, 9}, {0, 8}}},
    // N4 tens
    {{{3, 6}, {4, 5}, {4, 8}, {1, 6}, {0, 6}, {4, 9}, {0, 3}, {3, 7}, {7, 9}, {1, 2}}},
    // N4 ones
    {{{4, 5}, {4, 7}, {2, 4}, {4, 6}, {5, 7}, {5, 6}, {4, 5}, {4, 8}, {3, 6}, {5, 8}}},
    // N3 hundreds
    {{{3, 4}, {1, 8}, {3, 4}, {0, 4}, {1, 7}, {5, 8}, {0, 8}, {7, 8}, {1, 6}, {4, 8}}},
    // N3 tens
    {{{4, 7}, {5, 9}, {4, 9}, {0, 4}, {0, 4}, {0, 3}, {1, 6}, {4, 9}, {0, 9}, {4, 6}}},
    // N3 ones
    {{{1, 7}, {2, 6}, {5, 6}, {5, 6}, {0, 5}, {8, 9}, {4, 6}, {6, 7}, {1, 2}, {6, 8}}},
}};

constexpr std::array<ApproxColumn, 3> kN3Columns = {kApproxN3Hundreds, kApproxN3Tens,
                                                    kApproxN3Ones};
constexpr std::array<ApproxColumn, 4> kN4Columns = {kApproxN4Thousands, kApproxN4Hundreds,
                                                    kApproxN4Tens, kApproxN4Ones};

constexpr int kStretch = 11;

bool tensColumn(ApproxColumn column) {
    return column == kApproxN4Tens || column == kApproxN3Tens;
}

int16_t sumValue(double sum) {
    return roundToInt16(sum).value_or(0);
}

template <class TransitionOf>
std::optional<ColumnSearchResult> searchWith(ApproxColumn column, int target,
                                             const TransitionOf& trans) {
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
        sxxSum = addRounded(sxxSum, recentDeviation[k] * recentDeviation[k]);
    }
    const int16_t sxx = sumValue(sxxSum);

    // The candidate stretch ending at e is kept as a window that slides one drawing back.
    std::array<int16_t, kStretch> window{};
    int windowSum = 0;
    for (int k = 0; k < kStretch; ++k) {
        window[k] = trans(base - 1 - k);
        windowSum += window[k];
    }

    const bool lastFoundWins = tensColumn(column);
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
            sxySum = addRounded(sxySum, w * recentDeviation[k]);
            syySum = addRounded(syySum, w * w);
        }
        const int16_t sxy = sumValue(sxySum);
        const int16_t syy = sumValue(syySum);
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

int16_t mod10(int value) {
    const int r = value % 10;
    return static_cast<int16_t>(r < 0 ? r + 10 : r);
}

}  // namespace

Game approxColumnGame(ApproxColumn column) {
    return column >= kApproxN3Hundreds ? Game::N3 : Game::N4;
}

Place approxColumnPlace(ApproxColumn column) {
    switch (column) {
        case kApproxN4Thousands:
            return Place::Thousands;
        case kApproxN4Hundreds:
        case kApproxN3Hundreds:
            return Place::Hundreds;
        case kApproxN4Tens:
        case kApproxN3Tens:
            return Place::Tens;
        case kApproxN4Ones:
        case kApproxN3Ones:
            return Place::Ones;
    }
    return Place::Ones;
}

std::span<const ApproxColumn> approxColumnsOf(Game game) {
    if (game == Game::N3) {
        return kN3Columns;
    }
    return kN4Columns;
}

int16_t searchedTransition(const DrawRecord& record, ApproxColumn column) {
    if (approxColumnGame(column) == Game::N3) {
        return mod10(record.n3Trans[static_cast<std::size_t>(column - kApproxN3Hundreds)]);
    }
    return mod10(record.n4Trans[static_cast<std::size_t>(column - kApproxN4Thousands)]);
}

int16_t scaleContinuation(int16_t continuation, float recentMean, float bestMean) {
    const int16_t v = continuation == 0 ? int16_t{10} : continuation;
    // A best stretch of eleven zeros has mean 0: scale as if the two means were equal.
    if (bestMean == 0.0f) {
        return v;
    }
    const float product = toSingle(v * static_cast<double>(recentMean));
    const float quotient = toSingle(static_cast<double>(product) / bestMean);
    return roundToInt16(quotient).value_or(0);
}

std::array<int16_t, 2> candidateTransitions(ApproxColumn column, int16_t scaledTransition) {
    return kCandidateTables[static_cast<std::size_t>(column)]
                           [static_cast<std::size_t>(mod10(scaledTransition))];
}

std::optional<ColumnSearchResult> searchColumnWith(ApproxColumn column, int target,
                                                   const std::function<int16_t(int)>& trans) {
    return searchWith(column, target, trans);
}

std::optional<ColumnSearchResult> searchColumn(ApproxColumn column, int target,
                                               std::span<const int16_t> byDraw) {
    return searchWith(column, target, [byDraw](int d) -> int16_t {
        return d >= 0 && static_cast<std::size_t>(d) < byDraw.size()
                   ? byDraw[static_cast<std::size_t>(d)]
                   : int16_t{0};
    });
}

std::vector<int16_t> columnTransitions(std::span<const DrawRecord> records, ApproxColumn column,
                                       int last) {
    std::vector<int16_t> byDraw(static_cast<std::size_t>(last < 0 ? 0 : last) + 1, 0);
    for (std::size_t d = 1; d < byDraw.size() && d <= records.size(); ++d) {
        byDraw[d] = searchedTransition(records[d - 1], column);
    }
    return byDraw;
}

}  // namespace tevora
