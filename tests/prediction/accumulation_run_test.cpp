/*
 * Runs the accumulation prediction against real data files in a temporary folder and checks its
 * results in the returned outcome, in the shared AppState and on disk. The usual path writes a
 * history, starts the prediction file so that stores take effect, runs for a typed drawing number
 * and reads the record back. Leaving out or spoiling one of these steps gives the failure cases.
 * The rank sort is also called directly with hand-filled points, because ties in every column are
 * hard to get from a history.
 */
#include "prediction/accumulation_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "accumulation_fixture.h"
#include "prediction/combination_text.h"
#include "store/data_files.h"
#include "store/prediction_store.h"

namespace tevora {
namespace {

using test::AccumulationFixture;

// Opens the file anew, so the result is what reached the disk and not what AppState holds. The
// record starts out default-constructed, which is what a caller compares with when it expects that
// nothing was stored.
PredictionRecord storedRecord(const AccumulationFixture& f, int n) {
    PredictionFile file(f.folder.path(), OpenMode::Read);
    PredictionRecord record;
    file.read(n, record);
    return record;
}

// A prediction file that already holds record 1, so stores are written.
void startPredictionFile(AccumulationFixture& f) {
    resetPredictions(*f.state, 1, true);
}

// With equal points everywhere, the order of digits comes from the tie rule alone, so the
// candidates are fixed. The block holds each column's first choice, then each column's second:
// "300621" is 3 0 0 and 6 2 1. The labels combine them: 300, then 301, 320 and 600 with one second
// choice each, then 621 and its three variants.
TEST(RankSort, AllEqualTotalsTakeTheFixedRankPositions) {
    struct Case {
        const char* name;
        Game game;
        int block;
        std::string candidates;
        std::vector<LabelText> labels;
    };
    const Case cases[] = {
        {"N3",
         Game::N3,
         kN3AccumBlock,
         "300621",
         {{10, " 300  301  320  600"}, {11, " 621  620  601  321"}}},
        {"N4",
         Game::N4,
         kN4AccumBlock,
         "00036117",
         {{6, "0003 0007 0013 0103"},
          {7, "6003 6117 6113 6107"},
          {8, "6017 0117 0017 6103"},
          {9, "0113 6007 0107 6013"}}},
    };
    for (const Case& c : cases) {
        AccumulationFixture f;
        startPredictionFile(f);
        AppState& s = *f.state;
        // A character that no prediction produces, so the comparison with the stored record also
        // covers the positions outside the game's block.
        s.predictionSet.fill('x');
        for (ColumnPoints* points :
             {&s.points1000, &s.points100, &s.points10, &s.points1, &s.pointsTotal}) {
            points->fill(0.3);
        }
        s.rankOrder1000.fill(5);  // what an earlier N4 run left
        const RankSortOutcome outcome = sortRanksAndPredict(s, c.game, 57);

        EXPECT_EQ(outcome.labels, c.labels) << c.name;
        // Compares just the game's own block, whose length is that of the expected text: 6
        // characters for N3, 8 for N4.
        EXPECT_EQ(std::string(s.predictionSet.begin() + c.block,
                              s.predictionSet.begin() + c.block + c.candidates.size()),
                  c.candidates)
            << c.name;
        EXPECT_TRUE(outcome.write.written) << c.name;
        EXPECT_EQ(storedRecord(f, 57).candidates, s.predictionSet) << c.name;
        for (int k = 0; k <= 9; ++k) {
            const std::string digit = std::to_string(k);
            // Row 4 belongs to the thousands column, which N3 does not have, so it shows stars
            // there. In the other rows a full tie leaves digit k at position k.
            EXPECT_EQ(outcome.rankGrid.rows[4][k], c.game == Game::N3 ? "*" : digit) << c.name;
            for (int row = 0; row <= 3; ++row) {
                EXPECT_EQ(outcome.rankGrid.rows[row][k], digit) << c.name << row;
            }
        }
        const RankOrder leftByN4{5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
        // Compares two truth values: N3 must leave the fives in place, and N4 must have replaced
        // them.
        EXPECT_EQ(s.rankOrder1000 == leftByN4, c.game == Game::N3) << c.name;
    }
}

TEST(AccumulationRun, StoresTheWholeRecordKeepingTheOtherBlocks) {
    struct Case {
        const char* name;
        Game game;
        int block;
        int size;
    };
    // The sizes are two candidates per column: 2 x 3 for N3 and 2 x 4 for N4.
    const Case cases[] = {{"N3", Game::N3, kN3AccumBlock, 6}, {"N4", Game::N4, kN4AccumBlock, 8}};
    for (const Case& c : cases) {
        AccumulationFixture f;
        f.history(test::sampleDrawings(200));
        startPredictionFile(f);
        AppState& s = *f.state;
        s.predictionSet.fill('a');
        // A leftover of the approximate search. The accumulation run does not compute it but must
        // store it with the record, where it is expected as values[4].
        s.approxSearchResults[kApproxN4Tens].scaledTransition = 13;
        const PredictionSet before = s.predictionSet;

        const AccumulationOutcome outcome = runAccumulation(s, c.game, "201");
        EXPECT_FALSE(outcome.notice) << c.name;
        EXPECT_TRUE(outcome.stored) << c.name;
        ASSERT_TRUE(outcome.pointsGrid && outcome.rankGrid) << c.name;
        for (int i = 0; i < 28; ++i) {
            // The block is half-open, from c.block up to but not including c.block + c.size.
            // Outside it the 'a' filling must survive.
            const bool own = i >= c.block && i < c.block + c.size;
            if (own) {
                EXPECT_TRUE(s.predictionSet[i] >= '0' && s.predictionSet[i] <= '9') << c.name << i;
            } else {
                EXPECT_EQ(s.predictionSet[i], before[i]) << c.name << i;
            }
        }
        const PredictionRecord record = storedRecord(f, 201);
        EXPECT_EQ(record.candidates, s.predictionSet) << c.name;
        EXPECT_EQ(record.values[4], 13) << c.name;
        EXPECT_EQ(std::string(record.drawNo.begin(), record.drawNo.end()), "201") << c.name;
        for (const LabelText& label : outcome.labels) {
            // Rebuilds each label from the prediction set, so the displayed text and the stored
            // candidates cannot drift apart.
            EXPECT_EQ(label.text, combinationText(s.predictionSet, label.label)) << c.name;
        }
        EXPECT_EQ(outcome.labels.size(), c.game == Game::N3 ? 2u : 4u) << c.name;
    }
}

// Both games share one AppState, so an N3 run must not touch the thousands values. The two runs
// use different targets, 120 and 151, so that values computed again would be likely to differ from
// the kept ones.
TEST(AccumulationRun, N3LeavesEveryThousandsValueAsTheLastN4RunLeftIt) {
    AccumulationFixture f;
    f.history(test::sampleDrawings(150));
    ASSERT_FALSE(runAccumulation(*f.state, Game::N4, "120").notice);
    // A full copy is needed because the N3 run works on the same state object; a reference would
    // compare the state with itself.
    const auto kept = std::make_unique<AppState>(*f.state);
    const AppState& afterN4 = *kept;
    const AccumulationOutcome outcome = runAccumulation(*f.state, Game::N3, "151");
    ASSERT_FALSE(outcome.notice);
    const AppState& s = *f.state;
    EXPECT_EQ(s.rankOrder1000, afterN4.rankOrder1000);
    EXPECT_EQ(s.points1000, afterN4.points1000);
    EXPECT_EQ(s.lag1Rate1000, afterN4.lag1Rate1000);
    EXPECT_EQ(s.lag2Rate1000, afterN4.lag2Rate1000);
    EXPECT_EQ(s.lag3Rate1000, afterN4.lag3Rate1000);
    EXPECT_EQ(s.lag3Points1000, afterN4.lag3Points1000);
    for (int s1 = 1; s1 <= 4; ++s1) {
        EXPECT_EQ(s.digitTransCount[2][s1], afterN4.digitTransCount[2][s1]);
    }
    for (int k = 0; k <= 9; ++k) {
        EXPECT_EQ(outcome.rankGrid->rows[4][k], "*");
    }
    // The points grid has eleven cells in a row, one more than the rank grid's ten.
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(outcome.pointsGrid->rows[4][i], "*");
    }
}

// The second run starts from a state full of the first run's counts and points. If any of them
// were added to instead of started afresh, the grids would differ.
TEST(AccumulationRun, RepeatedRunGivesTheSamePrediction) {
    AccumulationFixture f;
    f.history(test::sampleDrawings(300));
    const AccumulationOutcome first = runAccumulation(*f.state, Game::N4, "250");
    const PredictionSet set = f.state->predictionSet;
    const AccumulationOutcome second = runAccumulation(*f.state, Game::N4, "250");
    EXPECT_EQ(f.state->predictionSet, set);
    EXPECT_EQ(second.labels, first.labels);
    EXPECT_EQ(second.pointsGrid->rows, first.pointsGrid->rows);
    EXPECT_EQ(second.rankGrid->rows, first.rankGrid->rows);
}

// A refusal must come before any file is read or written. Each text is tried for both games, since
// the reset covers the accumulation half of both whichever game was asked for.
TEST(AccumulationRun, RefusedTargetsStoreNothingAndClearTheirHalf) {
    struct Case {
        const char* name;
        const char* txtkai;
        const char* message;
    };
    const char* tooFew =
        "蓄積分析型予想には、予想する抽選回の前に3回以上の当選数字の登録が必要です。";
    const char* beyondSlots = "予想できる抽選回は10000回までです。";
    const char* beyondHistory =
        "第32回を予想するには、その前の回がすべて登録されている必要があります。先に第31回の"
        "当選数字を登録して下さい。";
    // With 30 drawings, targets 4 to 31 are accepted. Text without a number counts as too low, and
    // "3.4" rounds to 3. Target 32 is refused because drawing 31 is missing, and the message names
    // that drawing.
    const Case cases[] = {
        {"three", "3", tooFew},
        {"empty", "", tooFew},
        {"text", "abc", tooFew},
        {"negative", "-20", tooFew},
        {"fraction below 4", "3.4", tooFew},
        {"beyond the slots", "10001", beyondSlots},
        {"far beyond the slots", "20000", beyondSlots},
        {"too large", "40000", beyondSlots},
        {"too small", "-40000", beyondSlots},
        {"two past the last", "32", beyondHistory},
    };
    for (const Case& c : cases) {
        for (Game game : {Game::N3, Game::N4}) {
            AccumulationFixture f;
            f.history(test::sampleDrawings(30));
            startPredictionFile(f);
            f.state->recordCount = 30;
            f.state->predictionSet.fill('k');
            // Taken after the prediction file was started, so any later difference comes from the
            // refused run.
            const auto fileBefore = test::readBytes(f.folder.file("TEVEXP.dat"));
            EXPECT_EQ(accumulationRefusal(*f.state, c.txtkai), caution(c.message)) << c.name;

            const AccumulationOutcome outcome = runAccumulation(*f.state, game, c.txtkai);
            EXPECT_EQ(outcome.notice, caution(c.message)) << c.name;
            EXPECT_FALSE(outcome.pointsGrid || outcome.rankGrid || outcome.stored) << c.name;
            // The approximate-search half stays; the accumulation half of both games is reset.
            for (std::size_t i = 0; i < f.state->predictionSet.size(); ++i) {
                EXPECT_EQ(f.state->predictionSet[i], i < 14 ? 'k' : '-') << c.name << " " << i;
            }
            // A refusal returns the labels of both games, N3's two first and then N4's four, while
            // a successful run returns those of its own game.
            ASSERT_EQ(outcome.labels.size(), 6u) << c.name;
            EXPECT_EQ(outcome.labels[0], (LabelText{10, " ---  ---  ---  ---"})) << c.name;
            EXPECT_EQ(outcome.labels[2], (LabelText{6, "---- ---- ---- ----"})) << c.name;
            EXPECT_EQ(test::readBytes(f.folder.file("TEVEXP.dat")), fileBefore) << c.name;
            // An untouched first slot shows that the history was not loaded, although the file
            // exists.
            EXPECT_EQ(*f.state->drawHistory.slot(1), DrawRecord{}) << c.name << ": read";
        }
    }
    // Nothing but the count is set, so the check depends on the count and the typed text and needs
    // no data folder.
    AppState thirty;
    thirty.recordCount = 30;
    EXPECT_FALSE(accumulationRefusal(thirty, "4"));
    EXPECT_FALSE(accumulationRefusal(thirty, "3.5"));  // halves to even: 4
    EXPECT_FALSE(accumulationRefusal(thirty, "31"));
}

TEST(AccumulationRun, FourIsTheFirstTargetWithAPrediction) {
    AccumulationFixture f;
    f.history({"123 4567", "234 5678", "345 6789"});
    startPredictionFile(f);
    const AccumulationOutcome outcome = runAccumulation(*f.state, Game::N3, "4");
    EXPECT_FALSE(outcome.notice);
    EXPECT_TRUE(outcome.stored);
    // The third drawing is "345 6789", so its first N3 digit is 3. This shows that the history was
    // loaded up to the last drawing before the target.
    EXPECT_EQ(f.state->drawHistory.slot(3)->n3Digit[0], 3);
}

// The prediction file is not started here, so the run has nowhere to store its record. That is no
// error: there is no notice, and the labels are still filled.
TEST(AccumulationRun, AnEmptyPredictionFileStillShowsThePrediction) {
    AccumulationFixture f;
    f.history(test::sampleDrawings(80));
    const AccumulationOutcome outcome = runAccumulation(*f.state, Game::N3, "81");
    EXPECT_FALSE(outcome.notice);
    EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(outcome.labels.size(), 2u);
    // N3 labels begin with a space, so index 1 is the first digit; a zero byte there would mean
    // that no candidate was set.
    EXPECT_NE(outcome.labels[0].text[1], '\0');
    EXPECT_TRUE(test::readBytes(f.folder.file("TEVEXP.dat")).empty());
}

TEST(AccumulationRun, AnUnreadableHistoryLeavesTheLabelsAsTheyWere) {
    AccumulationFixture f;
    // A directory under the history file's name makes reading fail even though the path exists.
    std::filesystem::create_directory(f.folder.file("TEVORA.dat"));
    startPredictionFile(f);
    // Set by hand because no history is written. Target 100 then passes the refusal check, and the
    // failure comes from reading the file.
    f.state->recordCount = 100;
    f.state->predictionSet.fill('3');
    const AccumulationOutcome outcome = runAccumulation(*f.state, Game::N4, "100");
    ASSERT_TRUE(outcome.notice);
    EXPECT_EQ(outcome.notice->title, "注意");
    EXPECT_FALSE(outcome.stored || outcome.rankGrid);
    // Four labels, not six: a read failure does not reset the half as a refusal does, but shows
    // the asked game's labels from the unchanged set of threes.
    ASSERT_EQ(outcome.labels.size(), 4u);
    EXPECT_EQ(outcome.labels[0], (LabelText{6, "3333 3333 3333 3333"}));
    EXPECT_EQ(storedRecord(f, 100), PredictionRecord{});
}

}  // namespace
}  // namespace tevora
