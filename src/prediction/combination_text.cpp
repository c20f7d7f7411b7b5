#include "prediction/combination_text.h"

#include <array>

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
    std::string text;
    if (label >= 0 && label <= 3) {
        for (int g = 0; g < 4; ++g) {
            text += g ? " " : "";
            text += combination(set, kN4ApproxBlock, 4, kN4Groups[label][g]);
        }
    } else if (label >= 6 && label <= 9) {
        for (int g = 0; g < 4; ++g) {
            text += g ? " " : "";
            text += combination(set, kN4AccumBlock, 4, kN4Groups[label - 6][g]);
        }
    } else if (label == 4 || label == 5 || label == 10 || label == 11) {
        const int block = label < 10 ? kN3ApproxBlock : kN3AccumBlock;
        const auto& groups = kN3Groups[static_cast<std::size_t>(label % 2 == 0 ? 0 : 1)];
        for (int g = 0; g < 4; ++g) {
            text += g ? "  " : " ";
            text += combination(set, block, 3, groups[g]);
        }
    }
    return text;
}

std::string_view visibleText(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

}  // namespace tevora
