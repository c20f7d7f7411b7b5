#pragma once

#include <optional>
#include <span>
#include <string>

#include "analysis/chance.h"

namespace tevora {

// The exact chances that a count falls outside its band: below low and above high. Over a short
// range they can be far under 2.5 % each (13 drawings of one digit: 0 % below, 0.65 % above).
struct BandTails {
    double below = 0.0;
    double above = 0.0;
};

// For a count of successes over groups of independent trials.
BandTails bandTails(std::span<const Trials> groups, Band band);

// "下に外れる確率 0.00%、上に外れる確率 0.65%".
std::string bandTailsText(const BandTails& tails);

// What the mean gap between the appearances of one digit in one column averages over n fair
// drawings, given that it appeared at least twice (the mean gap is (last - first) / (count - 1)
// in drawings); empty below two drawings. It is 10 only for long ranges: 4.18 over 13, 7.49 over
// 30.
std::optional<double> expectedMeanGap(int n);

// "13 回の範囲で 2 回以上出た数字の間隔の平均は、公正な抽選で平均 4.18 回"; empty below two
// drawings.
std::string expectedMeanGapText(int n);

}  // namespace tevora
