#pragma once

#include <string>
#include <string_view>

#include "store/prediction_record.h"

namespace tevora {

inline constexpr int kResultLabelCount = 12;

// The text of result label lbly(label), 0..11, composed from the set alone: four combinations
// of one prediction's candidates, 19 characters. Candidates are placed as the characters they
// are ("-" after a reset, NUL in a record never written).
std::string combinationText(const PredictionSet& set, int label);

// What a label shows of a text: everything before the first NUL.
std::string_view visibleText(std::string_view text);

}  // namespace tevora
