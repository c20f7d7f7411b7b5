#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "store/draw_record.h"

namespace tevora {

inline constexpr std::size_t kPredictionRecordSize = 59;

// The 28 candidate characters of the four predictions, in file order:
//  0..5   N3 approximate search (first candidates hundreds..ones, then second candidates)
//  6..13  N4 approximate search
//  14..19 N3 accumulation analysis
//  20..27 N4 accumulation analysis
using PredictionSet = std::array<char, 28>;

inline constexpr int kN3ApproxBlock = 0;
inline constexpr int kN4ApproxBlock = 6;
inline constexpr int kN3AccumBlock = 14;
inline constexpr int kN4AccumBlock = 20;

// A candidate of a reset record.
inline constexpr char kResetCandidate = '-';

// One record of the prediction file. A default-constructed record is the all-zero record.
struct PredictionRecord {
    DrawNoText drawNo{};
    PredictionSet candidates{};
    std::array<int16_t, 14> values{};

    bool operator==(const PredictionRecord&) const = default;
};

using PredictionRecordBytes = std::array<uint8_t, kPredictionRecordSize>;

PredictionRecordBytes encodePredictionRecord(const PredictionRecord& record);
PredictionRecord decodePredictionRecord(std::span<const uint8_t, kPredictionRecordSize> bytes);

// The record that a registration writes for the drawing after the one registered: "-" in every
// candidate and 10 in every value.
PredictionRecord resetPredictionRecord(int drawNo);

// The record that a prediction run stores: the current set, and each column's scaled transition
// (N4 thousands..ones, N3 hundreds..ones) followed by a reserved 0.
PredictionRecord storedPredictionRecord(int drawNo, const PredictionSet& set,
                                        const std::array<int16_t, 7>& scaledTransitions);

}  // namespace tevora
