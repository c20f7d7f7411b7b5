/*
 * Runs the approximate-search prediction from the typed drawing number to the stored record, on
 * data files in a temporary folder. The typed text first becomes a target, which may be replaced
 * or refused; then the columns are searched, the candidates go into the shared prediction set, and
 * the whole record is written. The checks compare labels, state and file contents. N3 and N4 runs
 * share one AppState, so what one leaves behind appears in the record the other stores.
 */
#include "prediction/approx_run.h"

#include <gtest/gtest.h>

#include <memory>

#include "store/data_files.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

// Drawing 13 repeats drawing 12 and drawing 2 repeats drawing 1, so for target 14 every
// column's continuation is 0 with equal means: scaled transition 10, table row 0. Drawing 13
// has the N3 codes 3 4 5 and the N4 codes 6 2 9 0.
const std::vector<std::string> kRowZeroHistory = {
    "000 0000", "000 0000", "123 4567", "891 2345", "678 9012", "345 6789", "912 3456",
    "789 0123", "456 7890", "234 5678", "901 2345", "725 2870", "725 2870"};

// Holds a temporary data folder and a state that points to it, with the history written and
// counted. With predictionRecord the prediction file starts as one record of 59 zero bytes, so
// stores are written; without it there is no such file, and runs store nothing.
struct Fixture {
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();

    explicit Fixture(const std::vector<std::string>& drawings, bool predictionRecord = true) {
        state->dataFolder = folder.path();
        writeHistory(test::historyFrom(drawings));
        state->recordCount = static_cast<int>(drawings.size());
        if (predictionRecord) {
            test::writeBytes(folder.file("TEVEXP.dat"), std::vector<uint8_t>(59, 0));
        }
    }
    // Replaces the history file but leaves recordCount alone, so a test can change drawings after
    // construction. The qualified call inside is needed because this member hides the free
    // function of the same name.
    void writeHistory(const std::vector<DrawRecord>& records) const {
        test::writeHistory(folder.path(), records);
    }
    // Reads through a newly opened file, so it shows what is on disk and not the state's own
    // table.
    PredictionRecord stored(int n) const {
        PredictionFile file(folder.path(), OpenMode::Read);
        PredictionRecord record;
        file.read(n, record);
        return record;
    }
    // Records are 59 bytes long, so the size tells how many the file holds: 51 x 59 means it
    // reaches up to record 51.
    std::size_t predictionBytes() const {
        return test::readBytes(folder.file("TEVEXP.dat")).size();
    }
};

// Builds the record a run should store. Candidates shorter than the full set leave the remaining
// characters at their defaults. In values, the even positions 0 to 6 carry the N4 scaled
// transitions and 8 to 12 those of N3.
PredictionRecord expectedRecord(const char* drawNo, const std::string& candidates,
                                const std::array<int16_t, 14>& values) {
    PredictionRecord record;
    record.drawNo = drawNoText(drawNo);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        record.candidates[i] = candidates[i] == '.' ? '\0' : candidates[i];
    }
    record.values = values;
    return record;
}

// Each candidate is the last drawing's code plus a table transition, modulo 10, turned into the
// column's digit. For the ones column, code 5 with transitions 1 and 7 gives codes 6 and 2, which
// are the digits 6 and 2. First choices 4 4 6 and second choices 3 3 2 make "446332".
TEST(ApproxRun, N3CodesThreeFourFive) {
    Fixture f(kRowZeroHistory);
    const ApproxRunOutcome outcome = runApproxPrediction(*f.state, Game::N3, "14");
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(outcome.txtkai, "14");
    const std::map<int, std::string> labels = {{4, " 446  442  436  346"},
                                               {5, " 332  336  342  432"}};
    EXPECT_EQ(outcome.labels, labels);
    // The N4 searches have not run: their scaled transitions are stored as 0.
    EXPECT_EQ(f.stored(14),
              expectedRecord("14", "446332", {0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 10, 0}));
    // The tens row for scaled transition 10 is 4 and 7, and this is the second entry.
    EXPECT_EQ(f.state->approxSearchResults[kApproxN3Tens].candidateTrans2, 7);
}

// The N4 candidates follow the six N3 characters: first choices 6 3 6 4, then second choices 5 1 5
// 5. The N3 scaled transitions are still in the state, so the record now holds a 10 for all seven
// columns.
TEST(ApproxRun, N4CodesSixTwoNineZeroAfterTheN3Run) {
    Fixture f(kRowZeroHistory);
    runApproxPrediction(*f.state, Game::N3, "14");
    const ApproxRunOutcome outcome = runApproxPrediction(*f.state, Game::N4, "14");
    EXPECT_FALSE(outcome.notice);
    ASSERT_EQ(outcome.labels.size(), 4u);
    EXPECT_EQ(outcome.labels.at(0), "6364 6365 6354 6164");
    EXPECT_EQ(outcome.labels.at(1), "5364 5155 5154 5165");
    EXPECT_EQ(f.stored(14), expectedRecord("14", "44633263645155",
                                           {10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0}));
    // The table in memory must be updated along with the file.
    EXPECT_EQ(f.state->predictionTable.slot(14)->candidates, f.state->predictionSet);
}

// An N4 run writes positions 6 to 13 alone. The six N3 characters before them and the fourteen
// accumulation characters after them are stored as the state holds them.
TEST(ApproxRun, OtherPredictionsAreStoredAsTheyStand) {
    Fixture f(kRowZeroHistory);
    f.state->predictionSet.fill('-');
    runApproxPrediction(*f.state, Game::N4, "14");
    EXPECT_EQ(f.stored(14).candidates,
              expectedRecord("14", "------63645155--------------", {}).candidates);
}

TEST(ApproxRun, TargetIsWrappedBeforeTheSearches) {
    // A target beyond recordCount + 1 becomes 51 and the whole run concerns 51.
    const std::vector<std::string> drawings = test::sampleDrawings(200);
    // Two separate folders and states, so the run typed as 205 and the one typed as 51 cannot
    // influence each other.
    Fixture typed(drawings);
    Fixture direct(drawings);
    const ApproxRunOutcome outcome = runApproxPrediction(*typed.state, Game::N3, "205");
    EXPECT_EQ(outcome.txtkai, "51");
    runApproxPrediction(*direct.state, Game::N3, "51");
    EXPECT_EQ(typed.stored(51), direct.stored(51));
    EXPECT_EQ(typed.stored(51).drawNo, drawNoText("51"));
    // Storing record 51 extends the one-record file to 51 records.
    EXPECT_EQ(typed.predictionBytes(), 51u * 59);
    EXPECT_EQ(typed.state->scaledTransitions(), direct.state->scaledTransitions());
}

TEST(ApproxRun, TargetTexts) {
    struct Case {
        const char* typed;
        int recordCount;
        int target;  // 0 when refused before a target is taken
        const char* txtkai;
        bool caution;
    };
    // Targets below 2 and text without a number become recordCount + 1, and targets above
    // recordCount + 1 become 51. "150.5" rounds to the even 150, but its text stays as typed.
    // Target 13 is taken yet cautioned, since 13 drawings must come before the target.
    const Case cases[] = {
        {"201", 200, 201, "201", false},
        {"205", 200, 51, "51", false},
        {"202", 200, 51, "51", false},
        {"1", 200, 201, "201", false},
        {"0", 200, 201, "201", false},
        {"abc", 200, 201, "201", false},
        {"-7", 200, 201, "201", false},
        {"150.5", 200, 150, "150.5", false},
        {"14", 200, 14, "14", false},
        {"13", 200, 13, "13", true},
        {"2", 200, 2, "2", true},
        {"0", 12, 13, "13", true},
        {"0", 13, 14, "14", false},
        {"70", 50, 51, "51", false},
        // Beyond the slots or 16 bits: refused as typed.
        {"99999", 200, 0, "99999", true},
        {"-99999", 200, 0, "-99999", true},
        {"10001", 10000, 0, "10001", true},
        {"20000", 200, 0, "20000", true},
        // The wrap lands more than one past the last drawing.
        {"70", 30, 0, "51", true},
        {"22", 20, 0, "51", true},
    };
    for (const Case& c : cases) {
        // Choosing a target needs nothing but the count, so no folder or file is set up.
        AppState state;
        state.recordCount = c.recordCount;
        const ApproxTarget target = approxRunTarget(state, c.typed);
        EXPECT_EQ(target.target, c.target) << c.typed << " with " << c.recordCount;
        EXPECT_EQ(target.txtkai, c.txtkai) << c.typed << " with " << c.recordCount;
        EXPECT_EQ(target.notice.has_value(), c.caution) << c.typed << " with " << c.recordCount;
        if (target.notice) {
            EXPECT_EQ(target.notice->title, "注意");
        }
    }
}

// Five drawings are too few for any target. "0" and "-3" become 6 and fail for lack of drawings,
// while "7" is past 6, becomes 51 and fails because drawing 6 is missing.
TEST(ApproxRun, RefusedRunsStoreNothingAndClearTheirHalf) {
    Fixture f({"123 4567", "234 5678", "345 6789", "456 7890", "567 8901"});
    // A result from an earlier search. Refusing clears the candidates but must leave this value,
    // which is checked after the loop.
    f.state->approxSearchResults[kApproxN3Ones].scaledTransition = 33;
    const char* tooFew =
        "近似検索型予想には、予想する抽選回より前に13回以上の抽選結果の登録が必要です。";
    const char* beyond =
        "第51回を予想するには、その前の回がすべて登録されている必要があります。先に第6回の"
        "当選数字を登録して下さい。";
    const std::pair<const char*, const char*> cases[] = {
        {"6", tooFew}, {"0", tooFew}, {"-3", tooFew}, {"7", beyond}, {"51", beyond}};
    for (const auto& [typed, message] : cases) {
        for (Game game : {Game::N3, Game::N4}) {
            // Filled again for each run, because the refusal before it has already reset the first
            // half.
            f.state->predictionSet.fill('k');
            const ApproxRunOutcome outcome = runApproxPrediction(*f.state, game, typed);
            EXPECT_EQ(outcome.notice, caution(message)) << typed;
            // Both games' approximate-search labels and half read as a reset record.
            ASSERT_EQ(outcome.labels.size(), 6u) << typed;
            EXPECT_EQ(outcome.labels.at(0), "---- ---- ---- ----") << typed;
            EXPECT_EQ(outcome.labels.at(5), " ---  ---  ---  ---") << typed;
            for (std::size_t i = 0; i < f.state->predictionSet.size(); ++i) {
                EXPECT_EQ(f.state->predictionSet[i], i < 14 ? '-' : 'k') << typed << " " << i;
            }
        }
    }
    // The replaced number is returned even when the run is refused.
    EXPECT_EQ(runApproxPrediction(*f.state, Game::N3, "0").txtkai, "6");
    EXPECT_EQ(f.state->approxSearchResults[kApproxN3Ones].scaledTransition, 33);
    EXPECT_EQ(f.predictionBytes(), 59u);
}

// With 999 drawings, 1000 is the next one and is not wrapped to 51. The record's number field has
// room for three characters, so it holds "100", while the position in the file still follows the
// full number.
TEST(ApproxRun, DrawingNumberTextIsCutToThreeCharacters) {
    Fixture f(test::sampleDrawings(999));
    EXPECT_EQ(runApproxPrediction(*f.state, Game::N4, "1000").txtkai, "1000");
    EXPECT_EQ(f.stored(1000).drawNo, drawNoText("100"));
    EXPECT_EQ(f.predictionBytes(), 1000u * 59);
}

// The prediction still appears when there is no record to build on; the file must not grow and the
// count stays 0.
TEST(ApproxRun, EmptyPredictionFileStaysEmpty) {
    Fixture f(kRowZeroHistory, false);
    const ApproxRunOutcome outcome = runApproxPrediction(*f.state, Game::N3, "14");
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(outcome.labels.at(4), " 446  442  436  346");
    EXPECT_EQ(f.predictionBytes(), 0u);
    EXPECT_EQ(f.state->predictionCount, 0);
}

TEST(ApproxRun, DamagedCodeLeavesItsCandidatesUnchanged) {
    Fixture f(kRowZeroHistory);
    std::vector<DrawRecord> records = test::historyFrom(kRowZeroHistory);
    // Index 12 is drawing 13, the one before the target, whose codes the transitions are added to.
    records[12].n3Code[0] = 25;  // hundreds: 25 + 3 - 10 and 25 + 4 - 10 are no codes
    records[12].n3Code[2] = -4;  // ones: -4 + 1 is no code, -4 + 7 = 3 is
    f.writeHistory(records);
    // Marks the places that get no candidate: a sum that is no code leaves its character as it
    // was, so the dash shows up in the labels.
    f.state->predictionSet.fill('-');
    const ApproxRunOutcome outcome = runApproxPrediction(*f.state, Game::N3, "14");
    EXPECT_EQ(outcome.labels.at(4), " -4-  -43  -3-  -4-");
    EXPECT_EQ(f.stored(14).candidates[0], '-');
    // Position 5 is the second choice for the ones column, where -4 + 7 gives code 3.
    EXPECT_EQ(f.stored(14).candidates[5], '3');
}

TEST(ApproxRun, DrawingsBeyondTheHistoryTakePartAsZero) {
    // Target 31 with only 20 drawings in the file but recordCount 30 from an earlier count.
    const std::vector<std::string> drawings = test::sampleDrawings(20);
    Fixture f(drawings);
    // Raising the count makes 31 the next drawing, so the target is neither wrapped nor refused
    // although drawings 21 to 30 are not in the file.
    f.state->recordCount = 30;
    const ApproxRunOutcome outcome = runApproxPrediction(*f.state, Game::N4, "31");
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(outcome.labels.size(), 4u);
    // The drawing before the target is all zeros: codes 0, so candidates are the table digits.
    const ColumnSearchResult& thousands = f.state->approxSearchResults[kApproxN4Thousands];
    // Position 6 is the first N4 character, the first choice for thousands. With code 0 the sum is
    // the transition itself, so its digit can be looked up directly.
    EXPECT_EQ(f.state->predictionSet[6],
              static_cast<char>('0' + columnDigit(Place::Thousands, thousands.candidateTrans1)));
}

// Target 100 is valid for 200 drawings, so the notice comes from the failed read. The prediction
// set keeps its dashes, and the labels are built from them.
TEST(ApproxRun, UnusableHistoryFileIsReported) {
    AppState state;
    state.dataFolder = "/nonexistent-tevora-folder/sub";
    state.recordCount = 200;
    state.predictionSet.fill('-');
    const ApproxRunOutcome outcome = runApproxPrediction(state, Game::N3, "100");
    ASSERT_TRUE(outcome.notice);
    EXPECT_EQ(outcome.notice->title, "注意");
    EXPECT_EQ(outcome.labels.at(4), " ---  ---  ---  ---");
    EXPECT_EQ(state.predictionSet[0], '-');
}

}  // namespace
}  // namespace tevora
