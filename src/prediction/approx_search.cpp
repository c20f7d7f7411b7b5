#include "prediction/approx_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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

using detail::kStretch;

// The first candidate stretch ends at drawing 12 (drawings 2 to 12).
constexpr int kOldestNewest = 12;

int16_t mod10(int value) {
    if (value >= 0 && value <= 9) {
        return static_cast<int16_t>(value);
    }
    const int r = value % 10;
    return static_cast<int16_t>(r < 0 ? r + 10 : r);
}

bool tensColumn(ApproxColumn column) {
    return column == kApproxN4Tens || column == kApproxN3Tens;
}

// The loops below run over stretches one after another and are written for the vectoriser; on
// x86-64 each is built for AVX2 and for the baseline, and the machine picks one at load time.
#if defined(__x86_64__) && defined(__ELF__)
#define TEVORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TEVORA_VECTOR_CLONES
#endif

// Candidates are taken in blocks that stay in the first-level cache through the eleven passes.
constexpr int kBlock = 256;

// detail::biasedTerm by a rounding high multiply and a shift, which WebAssembly has for eight
// 16-bit lanes: floor((n + 60) / 121) + kTermBias is ((n + 9861) * 17331 + 2^14) >> 21 for every
// product n of two scaled deviations, as checked below.
constexpr int16_t kRoundingOffset = 9861;
constexpr int16_t kRoundingFactor = 17331;
constexpr bool roundingTermsExact() {
    for (int n = -99 * 99; n <= 99 * 99; ++n) {
        const int x = n + kRoundingOffset;
        if ((x * kRoundingFactor + (1 << 14)) >> 21 != (n + 60 + 121 * detail::kTermBias) / 121) {
            return false;
        }
    }
    return true;
}
static_assert(roundingTermsExact());

#if defined(__wasm_simd128__)
// detail::biasedTerm of eight lanes: the products lie in 60..19662, so the saturating multiply
// never saturates.
inline v128_t biasedTerms(v128_t a, v128_t r) {
    const v128_t x = wasm_i16x8_add(wasm_i16x8_mul(a, r), wasm_i16x8_splat(kRoundingOffset));
    return wasm_u16x8_shr(wasm_i16x8_q15mulr_sat(x, wasm_i16x8_splat(kRoundingFactor)), 6);
}

// The eleven passes over one block of candidates, eight at a time.
void accumulateTerms(const int16_t* newest, const int16_t* sums,
                     const std::array<int16_t, kStretch>& recent, int size, uint16_t* acc) {
    std::array<v128_t, kStretch> r;
    for (std::size_t k = 0; k < r.size(); ++k) {
        r[k] = wasm_i16x8_splat(recent[k]);
    }
    int i = 0;
    for (; i + 8 <= size; i += 8) {
        const v128_t s = wasm_v128_load(sums + i);
        v128_t total = wasm_i16x8_splat(0);
#pragma clang loop unroll(full)
        for (int k = 0; k < kStretch; ++k) {
            const v128_t a = wasm_i16x8_sub(wasm_v128_load(newest - k + i), s);
            total = wasm_i16x8_add(total, biasedTerms(a, r[static_cast<std::size_t>(k)]));
        }
        wasm_v128_store(acc + i, total);
    }
    for (; i < size; ++i) {
        auto total = static_cast<uint16_t>(0);
        for (int k = 0; k < kStretch; ++k) {
            const auto a = static_cast<int16_t>(newest[i - k] - sums[i]);
            total = static_cast<uint16_t>(
                total + detail::biasedTerm(a, recent[static_cast<std::size_t>(k)]));
        }
        acc[i] = total;
    }
}

// The rounded terms make Sxy differ from the unrounded sum of the products by at most 11 * 60/121
// (under 5.5); and the products' sum is 11 * sum(trans * recent), the recent deviations summing
// to 0. So (sum(trans * recent) / 11 + 5.5) / sqrt(Syy), computed in single precision, bounds a
// candidate's key from above, at three instructions a term where the exact Sxy takes seven: the
// exact keys are then made only for the few candidates whose bound reaches the largest.
constexpr float kInverseEleven = 1.0f / 11.0f;
constexpr float kRoundingSlack = 5.5f;

void keyBounds(const ColumnStretches& stretches, const std::array<int16_t, kStretch>& recent,
               int first, int count, float* upper, float* blockUpper) {
    std::array<v128_t, kStretch> r;
    for (std::size_t k = 0; k < r.size(); ++k) {
        r[k] = wasm_i16x8_splat(recent[k]);
    }
    const v128_t inverse = wasm_f32x4_splat(kInverseEleven);
    const v128_t slack = wasm_f32x4_splat(kRoundingSlack);
    for (int start = 0; start < count; start += kBlock) {
        const int size = std::min(kBlock, count - start);
        const int16_t* newest = stretches.transitions() + first + start;
        const float* root = stretches.inverseRoot() + first + start;
        float* out = upper + start;
        v128_t largest = wasm_f32x4_splat(-std::numeric_limits<float>::infinity());
        int i = 0;
        for (; i + 8 <= size; i += 8) {
            v128_t c = wasm_i16x8_splat(0);
#pragma clang loop unroll(full)
            for (int k = 0; k < kStretch; ++k) {
                c = wasm_i16x8_add(c, wasm_i16x8_mul(wasm_v128_load(newest - k + i),
                                                     r[static_cast<std::size_t>(k)]));
            }
            // The widened sums are hidden from the optimiser, which would otherwise convert them
            // lane by lane.
            v128_t wideLow = wasm_i32x4_extend_low_i16x8(c);
            v128_t wideHigh = wasm_i32x4_extend_high_i16x8(c);
            __asm__ volatile("" : "+r"(wideLow), "+r"(wideHigh));
            const v128_t low = wasm_f32x4_mul(
                wasm_f32x4_add(wasm_f32x4_mul(wasm_f32x4_convert_i32x4(wideLow), inverse), slack),
                wasm_v128_load(root + i));
            const v128_t high = wasm_f32x4_mul(
                wasm_f32x4_add(wasm_f32x4_mul(wasm_f32x4_convert_i32x4(wideHigh), inverse), slack),
                wasm_v128_load(root + i + 4));
            wasm_v128_store(out + i, low);
            wasm_v128_store(out + i + 4, high);
            largest = wasm_f32x4_pmax(largest, wasm_f32x4_pmax(low, high));
        }
        float most = std::max(
            std::max(wasm_f32x4_extract_lane(largest, 0), wasm_f32x4_extract_lane(largest, 1)),
            std::max(wasm_f32x4_extract_lane(largest, 2), wasm_f32x4_extract_lane(largest, 3)));
        for (; i < size; ++i) {
            int c = 0;
            for (int k = 0; k < kStretch; ++k) {
                c += newest[i - k] * recent[static_cast<std::size_t>(k)];
            }
            out[i] = (static_cast<float>(c) * kInverseEleven + kRoundingSlack) * root[i];
            most = std::max(most, out[i]);
        }
        blockUpper[start / kBlock] = most;
    }
}

// The exact Sxy of the candidate stretch ending at newest, as accumulateTerms makes it.
int exactSxy(const ColumnStretches& stretches, const std::array<int16_t, kStretch>& recent,
             int newest) {
    const int16_t* eleven = stretches.elevenTimes();
    const int16_t sum = stretches.sums()[newest];
    auto total = static_cast<uint16_t>(0);
    for (int k = 0; k < kStretch; ++k) {
        const auto a = static_cast<int16_t>(eleven[newest - k] - sum);
        total = static_cast<uint16_t>(total +
                                      detail::biasedTerm(a, recent[static_cast<std::size_t>(k)]));
    }
    return static_cast<int>(total) - kStretch * detail::kTermBias;
}

// bestStretch's candidates chosen by the bounds of their keys: those whose exact key reaches the
// threshold handed to consider, newest first, as the exact keys of all of them give it. False,
// having considered none, when no key is positive: then the caller compares every candidate.
template <class Consider>
bool consideredByBounds(const ColumnStretches& stretches,
                        const std::array<int16_t, kStretch>& recent, int count,
                        SearchScratch& scratch, Consider& consider) {
    const int blocks = (count + kBlock - 1) / kBlock;
    // The bounds in whole groups of eight, the last one filled out with bounds no key reaches.
    const int groups = (count + 7) / 8;
    scratch.key.resize(static_cast<std::size_t>(groups) * 8);
    std::fill(scratch.key.begin() + count, scratch.key.end(),
              -std::numeric_limits<float>::infinity());
    scratch.blockUpper.resize(static_cast<std::size_t>(blocks));
    const float* upper = scratch.key.data();
    const float* blockUpper = scratch.blockUpper.data();
    keyBounds(stretches, recent, kOldestNewest, count, scratch.key.data(),
              scratch.blockUpper.data());
    const float* root = stretches.inverseRoot();
    const auto keyOf = [&](int newest, int sxy) { return static_cast<float>(sxy) * root[newest]; };
    const auto groupReaches = [&](int g, float value) {
        const v128_t v = wasm_f32x4_splat(value);
        return wasm_v128_any_true(
            wasm_v128_or(wasm_f32x4_ge(wasm_v128_load(upper + 8 * g), v),
                         wasm_f32x4_ge(wasm_v128_load(upper + 8 * g + 4), v)));
    };
    constexpr int kGroupsInBlock = kBlock / 8;
    // The exact key of a candidate with the highest bound, then of every candidate whose
    // bound reaches the largest found so far: the largest key is among them.
    int top = 0;
    for (int b = 1; b < blocks; ++b) {
        top = blockUpper[b] > blockUpper[top] ? b : top;
    }
    int at = top * kBlock;
    while (upper[at] < blockUpper[top]) {
        ++at;
    }
    float largest = keyOf(kOldestNewest + at, exactSxy(stretches, recent, kOldestNewest + at));
    for (int b = 0; b < blocks; ++b) {
        if (blockUpper[b] < largest) {
            continue;
        }
        for (int g = b * kGroupsInBlock; g < std::min(groups, (b + 1) * kGroupsInBlock); ++g) {
            if (!groupReaches(g, largest)) {
                continue;
            }
            for (int i = 8 * g; i < std::min(count, 8 * g + 8); ++i) {
                if (upper[i] >= largest) {
                    const int newest = kOldestNewest + i;
                    largest = std::max(largest, keyOf(newest, exactSxy(stretches, recent, newest)));
                }
            }
        }
    }
    if (!(largest > 0.0f)) {
        return false;
    }
    const float threshold = largest * (1.0f - 1e-4f);
    for (int b = blocks - 1; b >= 0; --b) {  // newest candidates first
        if (blockUpper[b] < threshold) {
            continue;
        }
        for (int g = std::min(groups, (b + 1) * kGroupsInBlock) - 1; g >= b * kGroupsInBlock; --g) {
            if (!groupReaches(g, threshold)) {
                continue;
            }
            for (int i = std::min(count, 8 * g + 8) - 1; i >= 8 * g; --i) {
                if (upper[i] >= threshold) {
                    const int newest = kOldestNewest + i;
                    const int sxy = exactSxy(stretches, recent, newest);
                    if (keyOf(newest, sxy) >= threshold) {
                        consider(newest, sxy);
                    }
                }
            }
        }
    }
    return true;
}
#endif

// For the candidate stretches first..first+count-1 against recent: Sxy as biased sums, the key
// Sxy / sqrt(Syy) in single precision, and for each block the largest key as the bits of a float.
// Among positive floats the bits order as the values do, and negative ones have negative bits, so
// a block's bits reach those of a positive threshold exactly when one of its keys does.
TEVORA_VECTOR_CLONES
void candidateKeys(const ColumnStretches& stretches, const std::array<int16_t, kStretch>& recent,
                   int first, int count, uint16_t* __restrict biased, float* __restrict key,
                   int32_t* __restrict blockLargest) {
    for (int start = 0; start < count; start += kBlock) {
        const int size = std::min(kBlock, count - start);
        uint16_t* __restrict acc = biased + start;
        const int16_t* __restrict sums = stretches.sums() + first + start;
        const int16_t* __restrict newest = stretches.elevenTimes() + first + start;
#if defined(__wasm_simd128__)
        accumulateTerms(newest, sums, recent, size, acc);
#else
        for (int i = 0; i < size; ++i) {
            acc[i] = detail::biasedTerm(static_cast<int16_t>(newest[i] - sums[i]), recent[0]);
        }
        for (int k = 1; k < kStretch; ++k) {
            const int16_t* __restrict eleven = newest - k;
            const int16_t r = recent[static_cast<std::size_t>(k)];
            for (int i = 0; i < size; ++i) {
                const auto a = static_cast<int16_t>(eleven[i] - sums[i]);
                acc[i] = static_cast<uint16_t>(acc[i] + detail::biasedTerm(a, r));
            }
        }
#endif
        const float* __restrict root = stretches.inverseRoot() + first + start;
        float* __restrict out = key + start;
        int32_t largest = std::numeric_limits<int32_t>::min();
        for (int i = 0; i < size; ++i) {
            const int sxy = static_cast<int>(acc[i]) - kStretch * detail::kTermBias;
            out[i] = static_cast<float>(sxy) * root[i];
            int32_t bits = 0;
            std::memcpy(&bits, &out[i], sizeof bits);
            largest = bits > largest ? bits : largest;
        }
        blockLargest[start / kBlock] = largest;
    }
}

// A sum of squares of eleven transitions 0..9 is at most 226 (221 and the roundings).
constexpr int kSquaresLimit = 256;

// 1 / sqrt(Syy) by Syy, 0 for 0.
const std::array<float, kSquaresLimit>& inverseRoots() {
    static const std::array<float, kSquaresLimit> table = [] {
        std::array<float, kSquaresLimit> roots{};
        for (int v = 1; v < kSquaresLimit; ++v) {
            roots[static_cast<std::size_t>(v)] = 1.0f / std::sqrt(static_cast<float>(v));
        }
        return roots;
    }();
    return table;
}

// From the transitions of drawings 0..last: 11 times each, and for each stretch ending at
// 11..last its sum, Syy and 1 / sqrt(Syy).
TEVORA_VECTOR_CLONES
void prepareStretches(const int16_t* __restrict trans, int last, int16_t* __restrict eleven,
                      int16_t* __restrict sums, int16_t* __restrict squares,
                      float* __restrict inverseRoot) {
    for (int d = 0; d <= last; ++d) {
        eleven[d] = static_cast<int16_t>(11 * trans[d]);
    }
    int running = 0;
    for (int d = 0; d <= last; ++d) {
        running += trans[d];
        sums[d] = static_cast<int16_t>(running);  // the sum of drawings 0..d for now
    }
    for (int d = last; d > kStretch; --d) {
        sums[d] = static_cast<int16_t>(sums[d] - sums[d - kStretch]);
    }
    const int count = last - kStretch + 1;
    if (count <= 0) {
        return;
    }
    std::vector<uint16_t> biased(static_cast<std::size_t>(count), 0);
    uint16_t* __restrict acc = biased.data();
    const int16_t* __restrict s = sums + kStretch;
    for (int k = 0; k < kStretch; ++k) {
        const int16_t* __restrict t = eleven + kStretch - k;
        for (int i = 0; i < count; ++i) {
            const auto a = static_cast<int16_t>(t[i] - s[i]);
            acc[i] = static_cast<uint16_t>(acc[i] + detail::biasedTerm(a, a));
        }
    }
    const float* roots = inverseRoots().data();
    for (int i = 0; i < count; ++i) {
        const int value = static_cast<int>(acc[i]) - kStretch * detail::kTermBias;
        squares[kStretch + i] = static_cast<int16_t>(value);
        // value lies in 0..226; the mask only keeps the index inside the table.
        inverseRoot[kStretch + i] = roots[static_cast<unsigned>(value) & (kSquaresLimit - 1)];
    }
}

struct StretchMatch {
    int newest = 0;  // the best stretch's newest drawing, 0 when none became the best
    float recentMean = 0.0f;
    float bestMean = 0.0f;
};

// The stretch the column search picks for target: the highest correlation, the newest of equal
// ones or, in the tens columns, the oldest. The correlation is computed exactly only for the
// stretches whose key Sxy / sqrt(Syy) (correlation times sqrt(Sxx)) lies within 1e-4 of the
// largest key: the keys carry a relative error below 1e-6 and the correlations one below 1e-7,
// so every other stretch has a correlation strictly below that of the largest key's stretch,
// and cannot be the best nor tie with it.
StretchMatch bestStretch(ApproxColumn column, int target, const ColumnStretches& stretches,
                         SearchScratch& scratch) {
    const int base = target - 1;
    std::array<int16_t, kStretch> recent{};
    for (int k = 0; k < kStretch; ++k) {
        recent[static_cast<std::size_t>(k)] =
            detail::scaledDeviation(stretches.transition(base - k), stretches.sum(base));
    }
    const int16_t sxx = stretches.squares(base);
    const bool lastFoundWins = tensColumn(column);
    const int count = base - kOldestNewest;  // candidates newest base - 1 down to 12

    StretchMatch match;
    match.recentMean = stretches.mean(base);
    float best = -2.0f;
    const auto consider = [&](int newest, int sxy) {
        // A flat stretch has no correlation; it counts as uncorrelated rather than undefined.
        const long long product = static_cast<long long>(sxx) * stretches.squares(newest);
        const float correlation =
            product == 0 ? 0.0f : toSingle(sxy / std::sqrt(static_cast<double>(product)));
        if (lastFoundWins ? correlation >= best : correlation > best) {
            best = correlation;
            match.newest = newest;
            match.bestMean = stretches.mean(newest);
        }
    };
    if (count <= 0) {
        return match;
    }
    if (sxx == 0) {
        // Every correlation is 0: the first or the last candidate wins.
        consider(lastFoundWins ? kOldestNewest : base - 1, 0);
        return match;
    }

    const int blocks = (count + kBlock - 1) / kBlock;
#if defined(__wasm_simd128__)
    if (consideredByBounds(stretches, recent, count, scratch, consider)) {
        return match;
    }
#endif
    scratch.biased.resize(static_cast<std::size_t>(count));
    scratch.key.resize(static_cast<std::size_t>(count));
    scratch.blockLargest.resize(static_cast<std::size_t>(blocks));
    uint16_t* biased = scratch.biased.data();
    const float* key = scratch.key.data();
    const int32_t* blockLargest = scratch.blockLargest.data();
    candidateKeys(stretches, recent, kOldestNewest, count, biased, scratch.key.data(),
                  scratch.blockLargest.data());
    int32_t largestBits = std::numeric_limits<int32_t>::min();
    for (int b = 0; b < blocks; ++b) {
        largestBits = std::max(largestBits, blockLargest[b]);
    }
    // Without a positive key every candidate is compared.
    float threshold = -std::numeric_limits<float>::infinity();
    int32_t thresholdBits = std::numeric_limits<int32_t>::min();
    if (largestBits > 0) {
        float largest = 0.0f;
        std::memcpy(&largest, &largestBits, sizeof largest);
        threshold = largest * (1.0f - 1e-4f);
        std::memcpy(&thresholdBits, &threshold, sizeof thresholdBits);
    }
    for (int b = blocks - 1; b >= 0; --b) {  // newest candidates first
        if (blockLargest[b] < thresholdBits) {
            continue;
        }
        for (int i = std::min(count, (b + 1) * kBlock) - 1; i >= b * kBlock; --i) {
            if (key[i] >= threshold) {
                consider(kOldestNewest + i,
                         static_cast<int>(biased[i]) - kStretch * detail::kTermBias);
            }
        }
    }
    return match;
}

ColumnSearchResult resultOf(ApproxColumn column, const StretchMatch& match, int16_t continuation) {
    const int16_t scaled = scaleContinuation(continuation, match.recentMean, match.bestMean);
    const std::array<int16_t, 2> candidates = candidateTransitions(column, scaled);
    return ColumnSearchResult{candidates[0], candidates[1], scaled};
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
    if (target < kFirstSearchableTarget) {
        return std::nullopt;
    }
    // Drawing 1 takes part in no stretch; its transition is the continuation only when no
    // stretch became the best, and is read only then.
    std::vector<int16_t> byDraw(static_cast<std::size_t>(target), 0);
    for (int d = 2; d < target; ++d) {
        byDraw[static_cast<std::size_t>(d)] = trans(d);
    }
    const ColumnStretches stretches(byDraw, target - 1);
    SearchScratch scratch;
    const StretchMatch match = bestStretch(column, target, stretches, scratch);
    const int16_t continuation =
        match.newest + 1 == 1 ? mod10(trans(1)) : stretches.transition(match.newest + 1);
    return resultOf(column, match, continuation);
}

std::optional<ColumnSearchResult> searchColumn(ApproxColumn column, int target,
                                               std::span<const int16_t> byDraw) {
    if (target < kFirstSearchableTarget) {
        return std::nullopt;
    }
    const ColumnStretches stretches(byDraw, target - 1);
    SearchScratch scratch;
    return searchStretches(column, target, stretches, scratch);
}

std::optional<ColumnSearchResult> searchStretches(ApproxColumn column, int target,
                                                  const ColumnStretches& stretches,
                                                  SearchScratch& scratch) {
    if (target < kFirstSearchableTarget || target - 1 > stretches.last()) {
        return std::nullopt;
    }
    const StretchMatch match = bestStretch(column, target, stretches, scratch);
    return resultOf(column, match, stretches.transition(match.newest + 1));
}

ColumnStretches::ColumnStretches(std::span<const int16_t> byDraw, int last)
    : last_(last < 0 ? 0 : last) {
    const std::size_t size = static_cast<std::size_t>(last_) + 1;
    trans_.assign(size, 0);
    trans11_.assign(size, 0);
    sum_.assign(size, 0);
    squares_.assign(size, 0);
    inverseRoot_.assign(size, 0.0f);
    const std::size_t given = std::min(size, byDraw.size());
    for (std::size_t d = 1; d < given; ++d) {
        trans_[d] = mod10(byDraw[d]);
    }
    prepareStretches(trans_.data(), last_, trans11_.data(), sum_.data(), squares_.data(),
                     inverseRoot_.data());
}

std::vector<int16_t> columnTransitions(std::span<const DrawRecord> records, ApproxColumn column,
                                       int last) {
    std::vector<int16_t> byDraw(static_cast<std::size_t>(last < 0 ? 0 : last) + 1, 0);
    const std::size_t count = std::min(byDraw.size() - 1, records.size());
    const bool n3 = approxColumnGame(column) == Game::N3;
    const auto place = static_cast<std::size_t>(n3 ? column - kApproxN3Hundreds : column);
    const DrawRecord* record = records.data();
    int16_t* out = byDraw.data() + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const int16_t* trans = n3 ? record[i].n3Trans.data() : record[i].n4Trans.data();
        out[i] = mod10(trans[place]);
    }
    return byDraw;
}

}  // namespace tevora
