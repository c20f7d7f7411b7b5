/*
 * Checks the tallies over a range of drawings: digit counts per column, their totals, and the
 * odd/even and small/large changes from one drawing to the next. The fixture points a fresh
 * AppState at a temporary folder, and a test that needs drawings writes them there before it calls
 * rangeTally or defaultView. Results are compared with literal cell texts or with countTexts,
 * which counts from the drawing texts without touching the history file. Columns run from
 * thousands (0) to ones (3), and an N3 tally starts at column 1.
 */
#include "statistics/range_tally.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

// One row of cell texts as "a b c ...".
template <std::size_t N>
std::string row(const std::array<std::string, N>& cells) {
    // The separator depends on text being non-empty, so "0", "2" gives "0 2" with no space at
    // either end.
    std::string text;
    for (const std::string& cell : cells) {
        text += (text.empty() ? "" : " ") + cell;
    }
    return text;
}

// Counts drawings first..last straight from their "NNN NNNN" texts.
RangeCounts countTexts(const std::vector<std::string>& drawings, Game game, int first, int last) {
    RangeCounts counts;
    // In "123 4567" the N3 digits stand at 0 to 2 and the N4 digits at 4 to 7, after the space.
    const std::size_t offset = game == Game::N4 ? 4 : 0;
    const int columns = game == Game::N4 ? 4 : 3;
    // 0 for N4 and 1 for N3, so the three N3 digits land under hundreds, tens and ones and column
    // 0 is left as constructed.
    const int firstColumn = 4 - columns;
    // Drawing numbers start at 1, so drawing r is at index r - 1 and the one before it at r - 2.
    // With last below first nothing is counted, which some cases use for an empty range.
    for (int r = first; r <= last; ++r) {
        const std::string& text = drawings[r - 1];
        for (int c = 0; c < columns; ++c) {
            const int digit = text[offset + c] - '0';
            ++counts.digitCounts[firstColumn + c][digit];
            ++counts.totals[digit];
            // The first drawing of the range has no partner inside it, even if the file holds an
            // earlier one; n drawings give n - 1 pairs per column.
            if (r > first) {
                const int before = drawings[r - 2][offset + c] - '0';
                // Index 0 is even to even, 1 even to odd, 2 odd to even, 3 odd to odd. A 1
                // followed by 8 gives 2 * 1 + 0 = 2.
                ++counts.oddEvenChanges[firstColumn + c][2 * (before % 2) + digit % 2];
                // Same layout with 5 and above as large: 1 followed by 8 gives 2 * 0 + 1 = 1.
                ++counts.smallLargeChanges[firstColumn + c][2 * (before >= 5) + (digit >= 5)];
            }
        }
    }
    return counts;
}

// Range box texts and the drawings first..last they must count.
struct RangeCase {
    const char* start;
    const char* end;
    // Both ends are included and count from 1.
    int first;
    int last;
};

class RangeTallyTest : public ::testing::Test {
  protected:
    void SetUp() override { state->dataFolder = folder.path(); }

    // May be called several times in one test; the later tallies rely on each call replacing the
    // history written before it.
    void writeDrawings(const std::vector<std::string>& drawings) {
        test::writeHistory(folder.path(), test::historyFrom(drawings));
    }

    TallyOutcome tally(Game game, std::string_view start, std::string_view end) {
        return rangeTally(*state, game, start, end, RangeChecks::Apply);
    }

    // Declared before state, so that it is destroyed after it and the folder outlives the AppState
    // that points to it.
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
};

TEST_F(RangeTallyTest, RangeChecksInTheirOrder) {
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        std::string_view message;
    };
    // The table fixes which message wins: beyond the last drawing comes first, then an empty box,
    // then an invalid range. A number that does not fit 16 bits never counts as beyond the last:
    // "1e5" as the end is invalid, and "9e99" beside an empty start reports the empty box.
    const Case cases[] = {
        {"end empty", "1", "", kRangeNotEntered},
        {"start empty", "", "5", kRangeNotEntered},
        {"both empty", "", "", kRangeNotEntered},
        {"start zero", "0", "5", kRangeInvalid},
        {"end zero", "1", "0", kRangeInvalid},
        {"start negative", "-3", "5", kRangeInvalid},
        {"both negative", "-5", "-3", kRangeInvalid},
        {"text without number", "abc", "5", kRangeInvalid},
        {"only spaces", " ", "5", kRangeInvalid},
        {"start after end", "7", "3", kRangeInvalid},
        {"end one past the last", "1", "11", kRangeBeyondLast},
        {"start beyond the last", "11", "11", kRangeBeyondLast},
        {"beyond wins over empty", "", "99", kRangeBeyondLast},
        {"beyond wins over invalid", "-4", "12", kRangeBeyondLast},
        {"start too big for 16 bits", "9e99", "5", kRangeInvalid},
        {"end too big for 16 bits", "1", "1e5", kRangeInvalid},
        {"start too small for 16 bits", "-1e5", "5", kRangeInvalid},
        {"empty wins over too big", "", "9e99", kRangeNotEntered},
    };
    // With ten drawings, 11 is the smallest number beyond the last.
    writeDrawings(test::sampleDrawings(10));
    for (const Case& c : cases) {
        for (Game game : {Game::N4, Game::N3}) {
            // A wrong count set on purpose: finding 10 afterwards proves that the history was read
            // even though the range was refused.
            state->recordCount = 777;
            const TallyOutcome outcome = tally(game, c.start, c.end);
            // Must be an ASSERT, because the next line dereferences the notice.
            ASSERT_TRUE(outcome.notice) << c.name;
            EXPECT_EQ(*outcome.notice, caution(std::string(c.message))) << c.name;
            EXPECT_FALSE(outcome.cells) << c.name;
            EXPECT_EQ(outcome.gameIndicator, game == Game::N4 ? "４" : "３") << c.name;
            EXPECT_EQ(state->recordCount, 10) << c.name;
            // A refused range leaves the record slots empty.
            EXPECT_EQ(*state->drawHistory.slot(1), DrawRecord{}) << c.name;
        }
    }
}

TEST_F(RangeTallyTest, CellTextsOfSmallRanges) {
    struct Case {
        const char* name;
        std::vector<std::string> drawings;
        Game game;
        const char* start;
        const char* end;
        std::array<const char*, 4> digits;  // thousands .. ones
        const char* totals;
        // Four counts per column in the order even-even, even-odd, odd-even, odd-odd; smallLarge
        // uses the same order with small and large.
        std::array<const char*, 4> oddEven;
        std::array<const char*, 4> smallLarge;
    };
    const char* stars10 = "* * * * * * * * * *";
    const std::array<const char*, 4> noChanges = {"0 0 0 0", "0 0 0 0", "0 0 0 0", "0 0 0 0"};
    // A single drawing forms no pair, so its change cells are zeros; the thousands cells of N3
    // show stars instead, because that game has no such digit.
    const std::array<const char*, 4> noN3Changes = {"* * * *", "0 0 0 0", "0 0 0 0", "0 0 0 0"};
    // The first case picks the middle drawing of three: 4, 5, 6 and 7 count once each, and its
    // neighbours in the file add neither digits nor changes.
    const Case cases[] = {
        {"one drawing",
         {"000 0000", "123 4567", "999 9999"},
         Game::N4,
         "2",
         "2",
         {"0 0 0 0 1 0 0 0 0 0", "0 0 0 0 0 1 0 0 0 0", "0 0 0 0 0 0 1 0 0 0",
          "0 0 0 0 0 0 0 1 0 0"},
         "0 0 0 0 1 1 1 1 0 0",
         noChanges,
         noChanges},
        {"1122 alone",
         {"000 1122"},
         Game::N4,
         "1",
         "1",
         {"0 1 0 0 0 0 0 0 0 0", "0 1 0 0 0 0 0 0 0 0", "0 0 1 0 0 0 0 0 0 0",
          "0 0 1 0 0 0 0 0 0 0"},
         "0 2 2 0 0 0 0 0 0 0",
         noChanges,
         noChanges},
        // Thousands 1->8 (odd->even, small->large), hundreds 2->3, tens 3->2, ones 4->9.
        {"two N4 drawings",
         {"000 1234", "000 8329"},
         Game::N4,
         "1",
         "2",
         {"0 1 0 0 0 0 0 0 1 0", "0 0 1 1 0 0 0 0 0 0", "0 0 1 1 0 0 0 0 0 0",
          "0 0 0 0 1 0 0 0 0 1"},
         "0 1 2 2 1 0 0 0 1 1",
         {"0 0 1 0", "0 1 0 0", "0 0 1 0", "0 1 0 0"},
         {"0 1 0 0", "1 0 0 0", "1 0 0 0", "0 1 0 0"}},
        // Hundreds 1->4, tens 2->5, ones 3->6; N4 digits play no part.
        {"two N3 drawings",
         {"123 9999", "456 9999"},
         Game::N3,
         "1",
         "2",
         {stars10, "0 1 0 0 1 0 0 0 0 0", "0 0 1 0 0 1 0 0 0 0", "0 0 0 1 0 0 1 0 0 0"},
         "0 1 1 1 1 1 1 0 0 0",
         {"* * * *", "0 0 1 0", "0 1 0 0", "0 0 1 0"},
         {"* * * *", "1 0 0 0", "0 1 0 0", "0 1 0 0"}},
        {"N3 one drawing",
         {"505 0000"},
         Game::N3,
         "1",
         "1",
         {stars10, "0 0 0 0 0 1 0 0 0 0", "1 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 1 0 0 0 0"},
         "1 0 0 0 0 2 0 0 0 0",
         noN3Changes,
         noN3Changes},
    };
    for (const Case& c : cases) {
        writeDrawings(c.drawings);
        const TallyOutcome outcome = tally(c.game, c.start, c.end);
        // The message is only evaluated when the assertion fails, that is when a notice exists, so
        // reading its text here is valid.
        ASSERT_FALSE(outcome.notice) << c.name << ": " << outcome.notice->text;
        ASSERT_TRUE(outcome.cells) << c.name;
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(row(outcome.cells->digits[column]), c.digits[column])
                << c.name << ", column " << column;
            EXPECT_EQ(row(outcome.cells->oddEven[column]), c.oddEven[column])
                << c.name << ", column " << column;
            EXPECT_EQ(row(outcome.cells->smallLarge[column]), c.smallLarge[column])
                << c.name << ", column " << column;
        }
        EXPECT_EQ(row(outcome.cells->totals), c.totals) << c.name;
    }
}

TEST_F(RangeTallyTest, CountsAgreeWithAnIndependentCount) {
    const std::vector<std::string> drawings = test::sampleDrawings(400);
    writeDrawings(drawings);
    // Box texts need not be plain integers. Halves go to the even neighbour, so "12.5" is 12 and
    // "13.5" is 14; leading spaces and trailing letters are ignored (" 50x" is 50), and exponents
    // count ("3e2" is 300).
    const RangeCase cases[] = {
        {"1", "400", 1, 400},      {"1", "1", 1, 1},      {"371", "400", 371, 400},
        {"12.5", "13.5", 12, 14},  {"7", "8", 7, 8},      {"200", "399", 200, 399},
        {" 50x", "60abc", 50, 60}, {"+3", "3e2", 3, 300}, {"399", "400", 399, 400}};
    for (const RangeCase& c : cases) {
        for (Game game : {Game::N4, Game::N3}) {
            const TallyOutcome outcome = tally(game, c.start, c.end);
            ASSERT_TRUE(outcome.counts) << c.start << ".." << c.end;
            EXPECT_EQ(*outcome.counts, countTexts(drawings, game, c.first, c.last))
                << c.start << ".." << c.end << (game == Game::N4 ? " N4" : " N3");
            // Ties the displayed texts to the counts checked just above.
            EXPECT_EQ(*outcome.cells, cellTexts(game, *outcome.counts));
        }
    }
}

TEST_F(RangeTallyTest, KeepsTheRecordsOfRangesOfTwoOrMoreDrawings) {
    const auto records = test::historyFrom(test::sampleDrawings(12));
    test::writeHistory(folder.path(), records);

    // This one-drawing tally has to come first, while all slots are still empty; after the range
    // 4..7, slot 5 would hold a record.
    ASSERT_TRUE(tally(Game::N4, "5", "5").cells);
    EXPECT_EQ(*state->drawHistory.slot(5), DrawRecord{});

    ASSERT_TRUE(tally(Game::N3, "4", "7").cells);
    // Slots are numbered like the drawings, so slot n must equal records[n - 1]. Slots 4 to 7 are
    // filled and the ones around them stay empty.
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(*state->drawHistory.slot(n), n >= 4 && n <= 7 ? records[n - 1] : DrawRecord{})
            << n;
    }
}

TEST_F(RangeTallyTest, AnInvalidN3RangeAfterAnN4TallyOnlySwitchesTheGame) {
    writeDrawings(test::sampleDrawings(40));
    const TallyOutcome n4 = tally(Game::N4, "1", "40");
    ASSERT_TRUE(n4.cells);
    EXPECT_EQ(n4.gameIndicator, "４");
    const TallyOutcome n3 = tally(Game::N3, "30", "20");
    EXPECT_FALSE(n3.cells);
    // Compares the optional itself, so a missing notice fails the check without being
    // dereferenced.
    EXPECT_EQ(n3.notice, caution(std::string(kRangeInvalid)));
    EXPECT_EQ(n3.gameIndicator, "３");
}

TEST_F(RangeTallyTest, OddDigitsAndFlagsOfACorruptRecordAreNotCounted) {
    // Thousands 1, 2, 3: flags of drawing 2 corrupted. Ones digit of drawing 2 out of range.
    auto records = test::historyFrom({"000 1000", "000 2000", "000 3000"});
    // Only stored fields are altered, after historyFrom has filled in matching ones, so flags and
    // digits can disagree. Drawing 2 belongs to both pairs of the three drawings, hence one bad
    // flag in it removes both changes of that column.
    records[1].n4Odd[0] = 2;
    records[1].n4High[1] = -1;
    records[1].n4Digit[3] = 12;
    records[2].n4Digit[2] = -1;
    test::writeHistory(folder.path(), records);

    const TallyOutcome outcome = tally(Game::N4, "1", "3");
    ASSERT_TRUE(outcome.counts);
    const RangeCounts& c = *outcome.counts;
    // The thousands odd flags 1, 2, 1 give no pair; its large flags 0, 0, 0 give both.
    EXPECT_EQ(c.oddEvenChanges[0], (std::array<int16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(c.smallLargeChanges[0], (std::array<int16_t, 4>{2, 0, 0, 0}));
    // Hundreds: odd flags counted, large flags 0, -1, 0 give no pair.
    EXPECT_EQ(c.oddEvenChanges[1], (std::array<int16_t, 4>{2, 0, 0, 0}));
    EXPECT_EQ(c.smallLargeChanges[1], (std::array<int16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(c.digitCounts[2][0], 2);  // -1 not counted
    EXPECT_EQ(c.digitCounts[3][0], 2);  // 12 not counted
    // Ten of the twelve digits are valid: three zeros in the hundreds, two in the tens and two in
    // the ones make 7, and the thousands add one each of 1, 2 and 3.
    EXPECT_EQ(row(outcome.cells->totals), "7 1 1 1 0 0 0 0 0 0");
}

TEST_F(RangeTallyTest, DefaultViews) {
    struct Case {
        const char* name;
        int drawings;
        const char* start;
        const char* end;
        int first;
        int last;
    };
    // The view covers the last thirty drawings, starting at count - 29 but not below 1: 100 gives
    // 71, 31 gives 2, 30 gives 1. An empty history gives empty box texts and, as 1..0, no counted
    // drawing.
    const Case cases[] = {
        {"100 drawings", 100, "71", "100", 71, 100},
        {"30 drawings", 30, "1", "30", 1, 30},
        {"31 drawings", 31, "2", "31", 2, 31},
        {"10 drawings", 10, "1", "10", 1, 10},
        {"1 drawing", 1, "1", "1", 1, 1},
        {"no drawing", 0, "", "", 1, 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> drawings = test::sampleDrawings(c.drawings);
        writeDrawings(drawings);
        state->recordCount = 777;
        const DefaultViewOutcome view = defaultView(*state);
        EXPECT_EQ(view.startText, c.start) << c.name;
        EXPECT_EQ(view.endText, c.end) << c.name;
        EXPECT_EQ(state->recordCount, c.drawings) << c.name;
        EXPECT_FALSE(view.tally.notice) << c.name;
        EXPECT_EQ(view.tally.gameIndicator, "４") << c.name;
        ASSERT_TRUE(view.tally.counts) << c.name;
        EXPECT_EQ(*view.tally.counts, countTexts(drawings, Game::N4, c.first, c.last)) << c.name;
    }
}

TEST_F(RangeTallyTest, DefaultViewOfAMissingFileShowsZeros) {
    // No history was written in this test, and the view matches that of a history without
    // drawings.
    const DefaultViewOutcome view = defaultView(*state);
    ASSERT_TRUE(view.tally.cells);
    EXPECT_EQ(row(view.tally.cells->digits[0]), "0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(row(view.tally.cells->totals), "0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(row(view.tally.cells->smallLarge[3]), "0 0 0 0");
    EXPECT_EQ(view.startText, "");
}

TEST_F(RangeTallyTest, UncheckedRangesAreCutToTheFile) {
    const std::vector<std::string> drawings = test::sampleDrawings(20);
    writeDrawings(drawings);
    // Without checks, ends outside the file are moved to it: -29 becomes 1 and 99 becomes 20. A
    // reversed range or empty boxes count nothing and raise no error.
    const RangeCase cases[] = {
        {"-29", "20", 1, 20}, {"5", "99", 5, 20}, {"9", "3", 9, 3}, {"", "", 1, 0}};
    for (const RangeCase& c : cases) {
        const TallyOutcome outcome =
            rangeTally(*state, Game::N4, c.start, c.end, RangeChecks::Skip);
        ASSERT_TRUE(outcome.counts) << c.start << ".." << c.end;
        EXPECT_EQ(*outcome.counts, countTexts(drawings, Game::N4, c.first, c.last))
            << c.start << ".." << c.end;
    }
}

TEST_F(RangeTallyTest, AHistoryFolderThatCannotBeOpenedIsReported) {
    // A directory takes the name TEVORA.dat, so something exists at that path but cannot be read
    // as a file.
    std::filesystem::create_directory(folder.file("TEVORA.dat"));
    const TallyOutcome outcome = tally(Game::N3, "1", "1");
    ASSERT_TRUE(outcome.notice);
    // Only the title is compared; the wording of the text is left open.
    EXPECT_EQ(outcome.notice->title, "注意");
    EXPECT_FALSE(outcome.cells);
    EXPECT_EQ(outcome.gameIndicator, "３");
}

}  // namespace
}  // namespace tevora
