/*
 * Runs continuous prediction on temporary folders and checks what it leaves in the state's
 * candidate set, in the prediction file and in the outcome. One press makes four runs in
 * kContinuousOrder, and the later ones use the target that the first settled on. A press whose
 * runs are all refused stores nothing. Storing needs the writer lock, which a single run takes
 * itself or receives from its caller.
 */
#include "prediction/continuous_prediction.h"

#include <gtest/gtest.h>

#include "store/data_files.h"
#include "store/history_lock.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

struct Fixture {
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();

    explicit Fixture(int drawings) {
        state->dataFolder = folder.path();
        test::writeHistory(folder.path(), test::historyFrom(test::sampleDrawings(drawings)));
        state->recordCount = drawings;
        resetPredictions(*state, 1, true);
    }

    // Opens the file anew on each call, so the tests see what was written to disk and not what the
    // state holds in memory.
    PredictionRecord stored(int n) {
        PredictionFile file(folder.path(), OpenMode::Read);
        PredictionRecord record;
        file.read(n, record);
        return record;
    }
};

// Two parallel lists, one entry per run in each. A refused run is announced as well, with accepted
// false, so the lists also show runs that predicted nothing.
class RecordingObserver : public PredictionRunObserver {
  public:
    void beforeRun(PredictionRun run, bool accepted) override {
        order.push_back(run);
        acceptances.push_back(accepted);
    }
    void afterRun(PredictionRun, const PredictionRunOutcome&) override {}

    std::vector<PredictionRun> order;
    std::vector<bool> acceptances;
};

TEST(ContinuousPrediction, EqualsTheFourRunsOneAfterAnother) {
    Fixture press(200);
    RecordingObserver observer;
    const ContinuousOutcome outcome = runContinuousPrediction(*press.state, "201", &observer);
    EXPECT_EQ(outcome.txtkai, "201");
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(observer.order,
              std::vector<PredictionRun>(kContinuousOrder.begin(), kContinuousOrder.end()));

    // A second folder with the same 200 drawings. The runs share one state, so each adds its block
    // to the set left by the one before, as in a single press.
    Fixture oneByOne(200);
    for (PredictionRun run : kContinuousOrder) {
        runPrediction(*oneByOne.state, run, "201");
    }
    EXPECT_EQ(press.state->predictionSet, oneByOne.state->predictionSet);
    EXPECT_EQ(press.stored(201), oneByOne.stored(201));
    EXPECT_EQ(press.stored(201).candidates, press.state->predictionSet);
}

TEST(ContinuousPrediction, FollowsTheTargetTheFirstRunWrappedTo) {
    Fixture f(200);
    const ContinuousOutcome outcome = runContinuousPrediction(*f.state, "205");
    // 205 lies past the next drawing, 201, and becomes 51, which 200 drawings reach. With only 20
    // drawings the same 51 is refused.
    EXPECT_EQ(outcome.txtkai, "51");
    const PredictionRecord record = f.stored(51);
    EXPECT_EQ(record.candidates, f.state->predictionSet);
    // Slot 27 lies in the accumulation half, so those candidates went to 51 as well.
    EXPECT_NE(record.candidates[27], '-');
}

TEST(ContinuousPrediction, ShowsOnlyTheFirstNoticeOfAPress) {
    Fixture f(2);
    RecordingObserver observer;
    const ContinuousOutcome outcome = runContinuousPrediction(*f.state, "3", &observer);
    ASSERT_TRUE(outcome.notice);
    EXPECT_EQ(outcome.notice->title, "注意");
    EXPECT_EQ(observer.acceptances, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(f.stored(3), PredictionRecord{});
}

TEST(ContinuousPrediction, NoStoredRecordPairsTwoDrawings) {
    // Drawing 201's candidates stand in the set when 13 is typed; the approximate search refuses
    // 13 (too few drawings before it), the accumulation analysis predicts and stores it.
    Fixture f(200);
    runContinuousPrediction(*f.state, "201");
    // Slot 0 must hold a digit of 201 here, or a leftover could not be told from a reset dash
    // below.
    ASSERT_NE(f.stored(201).candidates[0], '-');
    const ContinuousOutcome outcome = runContinuousPrediction(*f.state, "13");
    ASSERT_TRUE(outcome.notice);
    const PredictionRecord record = f.stored(13);
    for (std::size_t i = 0; i < record.candidates.size(); ++i) {
        // Slots 0 to 13 are the approximate half: 2 x 4 for N4 and 2 x 3 for N3.
        if (i < 14) {
            EXPECT_EQ(record.candidates[i], '-') << i;
        } else {
            EXPECT_TRUE(record.candidates[i] >= '0' && record.candidates[i] <= '9') << i;
        }
    }
}

TEST(ContinuousPrediction, RefusesATargetThePastDoesNotReach) {
    // With 20 drawings, ">" from 21 lands on 51; nothing may be predicted there.
    for (const char* typed : {"51", "25", "20000", "99999"}) {
        // 20 drawings reach no further than 21, so each of these inputs must be refused by all
        // four runs and leave the file the same byte for byte.
        Fixture f(20);
        const auto before = test::readBytes(f.folder.file("TEVEXP.dat"));
        RecordingObserver observer;
        const ContinuousOutcome outcome = runContinuousPrediction(*f.state, typed, &observer);
        ASSERT_TRUE(outcome.notice) << typed;
        EXPECT_EQ(outcome.notice->title, "注意");
        EXPECT_EQ(observer.acceptances, (std::vector<bool>{false, false, false, false})) << typed;
        EXPECT_EQ(test::readBytes(f.folder.file("TEVEXP.dat")), before) << typed;
    }
    Fixture f(20);
    EXPECT_EQ(runContinuousPrediction(*f.state, "51").notice,
              caution("第51回を予想するには、その前の回がすべて登録されている必要があります。"
                      "先に第21回の当選数字を登録して下さい。"));
    EXPECT_FALSE(runContinuousPrediction(*f.state, "21").notice);
}

TEST(ContinuousPrediction, RefusesAHistoryBeyondTheSlots) {
    Fixture f(3);
    // A sparse file of 40000 records, as another program may have left it.
    std::filesystem::resize_file(f.folder.file(std::string(kHistoryFileName)), 40000 * 73);
    const auto before = test::readBytes(f.folder.file("TEVEXP.dat"));
    // The state still counts 3 drawings, so this refusal has to come from the file itself, 40000
    // records of 73 bytes. The notice must name the file and the limit, not the missing drawings
    // before 51.
    const ContinuousOutcome outcome = runContinuousPrediction(*f.state, "51");
    ASSERT_TRUE(outcome.notice);
    EXPECT_NE(outcome.notice->text.find("TEVORA.dat"), std::string::npos);
    EXPECT_NE(outcome.notice->text.find("10000"), std::string::npos);
    EXPECT_EQ(test::readBytes(f.folder.file("TEVEXP.dat")), before);
}

TEST(ContinuousPrediction, AnEmptyPredictionFileStaysEmpty) {
    Fixture f(200);
    std::filesystem::resize_file(f.folder.file(std::string(kPredictionFileName)), 0);
    const ContinuousOutcome outcome = runContinuousPrediction(*f.state, "201");
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(std::filesystem::file_size(f.folder.file(std::string(kPredictionFileName))), 0u);
    // An empty file is no error, but no record is added to it either; the candidates reach only
    // the state.
    EXPECT_EQ(f.state->predictionCount, 0);
    // The prediction is made all the same.
    for (char c : f.state->predictionSet) {
        EXPECT_TRUE(c >= '0' && c <= '9') << static_cast<int>(c);
    }
}

TEST(ContinuousPrediction, WithoutTheWriterLockNothingRuns) {
    // The lock is taken on the history file, which a missing folder cannot hold.
    Fixture f(200);
    f.state->dataFolder = f.folder.path() / "missing";
    const PredictionSet before = f.state->predictionSet;
    RecordingObserver observer;
    const ContinuousOutcome outcome = runContinuousPrediction(*f.state, "201", &observer);
    ASSERT_TRUE(outcome.notice);
    EXPECT_EQ(outcome.notice->title, "注意");
    EXPECT_EQ(outcome.txtkai, "201");
    // Not even a refused run is announced: without the lock the press ends before the first one,
    // with the typed target and the set unchanged.
    EXPECT_TRUE(observer.order.empty());
    EXPECT_EQ(f.state->predictionSet, before);
}

// A window that waited for the lock hands it to the run: the same run as one that takes the
// lock to store; a lock another holder kept leaves the run as it is and stores nothing.
TEST(ContinuousPrediction, ASingleRunUnderTheCallersLockIsTheSameRun) {
    for (PredictionRun run : kContinuousOrder) {
        SCOPED_TRACE(static_cast<int>(run));
        Fixture alone(200);
        const PredictionRunOutcome expected = runPrediction(*alone.state, run, "150");
        // Without this check a refusal on both sides would pass as equal outcomes.
        ASSERT_FALSE(expected.notice);

        Fixture held(200);
        PredictionRunOutcome outcome;
        {
            // The lock must be held for the whole run; the inner block releases it before the
            // stored record is read.
            const HistoryLock lock = HistoryLock::take(held.folder.path(), LockMode::Exclusive);
            outcome = runPrediction(*held.state, run, "150", lock);
        }
        EXPECT_FALSE(outcome.notice);
        EXPECT_EQ(outcome.txtkai, expected.txtkai);
        EXPECT_EQ(outcome.labels, expected.labels);
        EXPECT_EQ(held.stored(150), alone.stored(150));
        EXPECT_NE(alone.stored(150), PredictionRecord{});

        Fixture kept(200);
        const HistoryLock other = HistoryLock::take(kept.folder.path(), LockMode::Exclusive);
        // A wait of zero gives up at once while the first lock is alive, which yields a lock
        // object that is not held.
        const HistoryLock busy = HistoryLock::take(kept.folder.path(), LockMode::Exclusive,
                                                   std::chrono::milliseconds{0});
        ASSERT_FALSE(busy.held());
        outcome = runPrediction(*kept.state, run, "150", busy);
        EXPECT_EQ(outcome.notice, lockBusyNotice());
        // The labels are those of a normal run: only the store is dropped.
        EXPECT_EQ(outcome.labels, expected.labels);
        EXPECT_EQ(kept.stored(150), PredictionRecord{});
    }
}

}  // namespace
}  // namespace tevora
