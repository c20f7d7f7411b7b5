/*
 * Pins the text of the result labels: which four combinations each one shows, in which order and
 * how wide. Labels 0 to 3 and 6 to 9 belong to N4, 4, 5, 10 and 11 to N3, the second six reading
 * the accumulation blocks.
 */
#include "prediction/combination_text.h"

#include <gtest/gtest.h>

namespace tevora {
namespace {

PredictionSet setWith(int block, const std::string& candidates) {
    PredictionSet set{};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        set[block + i] = candidates[i];
    }
    return set;
}

TEST(CombinationText, N4LabelsOfBothMethods) {
    // Thousands 1/5, hundreds 2/6, tens 3/7, ones 4/8.
    for (int offset : {0, 6}) {
        // Between them the four labels show all 2 x 2 x 2 x 2 = 16 combinations, each once.
        const PredictionSet set = setWith(offset ? kN4AccumBlock : kN4ApproxBlock, "12345678");
        EXPECT_EQ(combinationText(set, 0 + offset), "1234 1238 1274 1634");
        EXPECT_EQ(combinationText(set, 1 + offset), "5234 5678 5674 5638");
        EXPECT_EQ(combinationText(set, 2 + offset), "5278 1678 1278 5634");
        EXPECT_EQ(combinationText(set, 3 + offset), "1674 5238 1638 5274");
    }
}

TEST(CombinationText, N3LabelsOfBothMethods) {
    // Hundreds 1/4, tens 2/5, ones 3/6.
    for (int offset : {0, 6}) {
        const PredictionSet set = setWith(offset ? kN3AccumBlock : kN3ApproxBlock, "123456");
        EXPECT_EQ(combinationText(set, 4 + offset), " 123  126  153  423");
        EXPECT_EQ(combinationText(set, 5 + offset), " 456  453  426  156");
    }
}

TEST(CombinationText, EveryLabelIs19CharactersAndShowsResetDashes) {
    PredictionSet set;
    set.fill('-');
    for (int label = 0; label < kResultLabelCount; ++label) {
        // Four combinations of width 4 and three blanks between them make 19; N3 reaches the width
        // with a leading blank.
        EXPECT_EQ(combinationText(set, label).size(), 19u) << label;
    }
    EXPECT_EQ(combinationText(set, 0), "---- ---- ---- ----");
    EXPECT_EQ(combinationText(set, 11), " ---  ---  ---  ---");
}

TEST(CombinationText, AnUnwrittenRecordLooksEmpty) {
    const PredictionSet set{};
    EXPECT_EQ(visibleText(combinationText(set, 0)), "");
    // The N3 text starts with its padding blank, which stands before the first NUL.
    EXPECT_EQ(visibleText(combinationText(set, 4)), " ");
    EXPECT_EQ(combinationText(set, 12), "");
}

}  // namespace
}  // namespace tevora
