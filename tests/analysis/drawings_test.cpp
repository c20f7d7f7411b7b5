/*
 * Checks how readDrawings turns a history folder, a game and an optional range into either
 * drawings or a notice. Each test has a temporary folder of its own; the history helpers write
 * into it and readDrawings gets its path, so the folder is all that the two sides share. An
 * accepted range brings drawings and no notice, a refused one a notice and no drawings.
 */
#include "analysis/drawings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

TEST(ReadDrawings, RangeChoices) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom(test::sampleDrawings(50)));
    struct Case {
        const char* name;
        RangeChoice choice;
        int from;  // 0: refused with notice
        int to;
        std::string_view notice;
    };
    // A choice is written as {from, to, latest}. Latest counts back from the last drawing: 10 of
    // 50 starts at 50 - 10 + 1 = 41, 5 starts at 46, and 80 is cut to start at 1. A from or to
    // beyond 50 is not cut but refused.
    const Case cases[] = {
        {"whole history by default", {}, 1, 50, {}},
        {"from only", {11, std::nullopt, std::nullopt}, 11, 50, {}},
        {"to only", {std::nullopt, 20, std::nullopt}, 1, 20, {}},
        {"one drawing", {7, 7, std::nullopt}, 7, 7, {}},
        {"latest ten", {std::nullopt, std::nullopt, 10}, 41, 50, {}},
        {"latest more than registered", {std::nullopt, std::nullopt, 80}, 1, 50, {}},
        {"latest wins over from and to", {3, 4, 5}, 46, 50, {}},
        {"to beyond the last", {1, 51, std::nullopt}, 0, 0, kAnalysisBeyondLast},
        {"from beyond the last", {51, std::nullopt, std::nullopt}, 0, 0, kAnalysisBeyondLast},
        {"reversed", {20, 10, std::nullopt}, 0, 0, kAnalysisRangeInvalid},
        {"from zero", {0, 10, std::nullopt}, 0, 0, kAnalysisRangeInvalid},
        {"negative to", {1, -3, std::nullopt}, 0, 0, kAnalysisRangeInvalid},
        {"latest zero", {std::nullopt, std::nullopt, 0}, 0, 0, kLatestInvalid},
    };
    for (const Case& c : cases) {
        const DrawingsOutcome outcome = readDrawings(folder.path(), Game::N4, c.choice);
        // The size of the history is reported for refused ranges as well.
        EXPECT_EQ(outcome.recordCount, 50) << c.name;
        if (c.from == 0) {
            ASSERT_TRUE(outcome.notice.has_value()) << c.name;
            EXPECT_EQ(outcome.notice->title, "注意") << c.name;
            EXPECT_EQ(outcome.notice->text, c.notice) << c.name;
            EXPECT_FALSE(outcome.drawings.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(outcome.drawings.has_value()) << c.name;
        EXPECT_FALSE(outcome.notice.has_value()) << c.name;
        EXPECT_EQ(outcome.drawings->from, c.from) << c.name;
        EXPECT_EQ(outcome.drawings->to, c.to) << c.name;
        EXPECT_EQ(outcome.drawings->digits.size(), static_cast<std::size_t>(c.to - c.from + 1))
            << c.name;
    }
}

TEST(ReadDrawings, ReadsTheDigitsOfTheGame) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom({"123 4567", "890 1234"}));
    const DrawingsOutcome n3 = readDrawings(folder.path(), Game::N3, {2, 2, std::nullopt});
    ASSERT_TRUE(n3.drawings.has_value());
    // digits starts with the chosen range, so index 0 is drawing 2 here. N3 fills three of the
    // four places and the last stays 0.
    EXPECT_EQ(n3.drawings->digits[0], (DrawnDigits{8, 9, 0, 0}));
    const DrawingsOutcome n4 = readDrawings(folder.path(), Game::N4, {});
    ASSERT_TRUE(n4.drawings.has_value());
    EXPECT_EQ(n4.drawings->digits[0], (DrawnDigits{4, 5, 6, 7}));
    EXPECT_EQ(n4.drawings->drawNos, (std::vector<int>{1, 2}));
}

TEST(ReadDrawings, WithoutAHistoryNothingIsCreated) {
    test::TempFolder folder;
    const DrawingsOutcome outcome = readDrawings(folder.path(), Game::N3, {});
    ASSERT_TRUE(outcome.notice.has_value());
    EXPECT_EQ(outcome.notice->text, kNothingRegistered);
    EXPECT_FALSE(outcome.fileFailure);
    // Has to be checked before the write below, which puts a history into the same folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    // A history without drawings gets the same notice as a folder without one.
    test::writeHistory(folder.path(), {});
    EXPECT_EQ(readDrawings(folder.path(), Game::N3, {}).notice->text, kNothingRegistered);
}

}  // namespace
}  // namespace tevora
