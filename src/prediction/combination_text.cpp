#include "prediction/combination_text.h"

#include <algorithm>
#include <array>

#include "prediction/prediction_runs.h"

namespace tevora {

namespace {

// Each combination names the candidate (1 or 2) taken in each column, highest first.
constexpr std::array<std::array<const char*, 4>, 4> kN4Groups = {{
    {"1111", "1112", "1121", "1211"},
    {"2111", "2222", "2221", "2212"},
    {"2122", "1222", "1122", "2211"},
    {"1221", "2112", "1212", "2121"},
}};
constexpr std::array<std::array<const char*, 4>, 2> kN3Groups = {{
    {"111", "112", "121", "211"},
    {"222", "221", "212", "122"},
}};

std::string combination(const PredictionSet& set, int block, int columns, const char* pattern) {
    std::string text;
    for (int c = 0; c < columns; ++c) {
        const int candidate = pattern[c] - '1';  // 0 for the first, 1 for the second
        text += set[static_cast<std::size_t>(block + candidate * columns + c)];
    }
    return text;
}

}  // namespace

std::string combinationText(const PredictionSet& set, int label) {
    const PredictionRunInfo* run = runOfLabel(label);
    if (run == nullptr) {
        return {};
    }
    const auto row = static_cast<std::size_t>(
        std::find(run->labels.begin(), run->labels.end(), label) - run->labels.begin());
    // The N3 texts are as wide as the N4 ones: their combinations stand further apart.
    const bool n4 = run->columns == 4;
    std::string text;
    for (std::size_t g = 0; g < 4; ++g) {
        text += g ? (n4 ? " " : "  ") : (n4 ? "" : " ");
        text +=
            combination(set, run->block, run->columns, n4 ? kN4Groups[row][g] : kN3Groups[row][g]);
    }
    return text;
}

std::string_view visibleText(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

}  // namespace tevora
