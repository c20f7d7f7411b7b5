// Stores and registrations killed at a random moment: whatever the moment, no prediction stored
// after its drawing was registered reads as stored before it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "store/data_files.h"
#include "store/prediction_record.h"
#include "store/prediction_store.h"
#include "store/store_marks.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

constexpr char kBefore = '1';  // candidates stored while their drawing was unregistered
constexpr char kAfter = '2';   // candidates stored once it was registered

// The record storePredictions writes for drawing n with every candidate c.
PredictionRecord storedRecord(int n, char c) {
    AppState state;
    state.predictionSet.fill(c);
    return storedPredictionRecord(n, state.predictionSet, state.scaledTransitions());
}

// For each next drawing: its prediction stored, the drawing registered, the prediction stored
// again with other candidates; then on to the drawing after.
// A byte goes to steps after each step, so that the parent kills at any step however fast they run.
[[noreturn]] void storeAndRegisterForEver(const std::filesystem::path& folder, int steps) {
    alarm(30);  // in case the parent never gets to kill it
    auto state = std::make_unique<AppState>();
    state->dataFolder = folder;
    const auto done = [steps] { static_cast<void>(::write(steps, "s", 1)); };
    for (;;) {
        const int next = HistoryFile(folder, OpenMode::Read).recordCount() + 1;
        if (!isDrawNoInRange(next)) {
            _exit(0);
        }
        state->predictionSet.fill(kBefore);
        storePredictions(*state, next);
        done();
        RegistrationInput input{std::to_string(next), "123", "4567", {}, {}};
        input.n3CodeTexts = changeN3Entry(*state, input.txtn3);
        input.n4CodeTexts = changeN4Entry(*state, input.txtn4);
        registerDrawing(*state, input);
        done();
        state->predictionSet.fill(kAfter);
        storePredictions(*state, next);
        done();
    }
}

TEST(StoreMarksKilled, NoLateStoreEverReadsAsHonest) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom(test::sampleDrawings(30)));
    std::vector<uint8_t> predictions;
    for (int n = 1; n <= 31; ++n) {
        const PredictionRecordBytes b = encodePredictionRecord(resetPredictionRecord(n));
        predictions.insert(predictions.end(), b.begin(), b.end());
    }
    test::writeBytes(folder.file("TEVEXP.dat"), predictions);
    std::mt19937 rng(20261220);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int steps[2];
        ASSERT_EQ(pipe(steps), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(steps[0]);
            storeAndRegisterForEver(folder.path(), steps[1]);
        }
        close(steps[1]);
        char step = 0;
        for (int n = std::uniform_int_distribution<int>(0, 5)(rng); n > 0; --n) {
            ASSERT_EQ(read(steps[0], &step, 1), 1);
        }
        const int delay = std::uniform_int_distribution<int>(0, 3000)(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(steps[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended early";

        PredictionFile file(folder.path(), OpenMode::Read);
        const StoreMarks marks = readStoreMarks(folder.path());
        ASSERT_FALSE(marks.failure);
        ASSERT_TRUE(marks.faults.empty());
        for (int n = 1; n <= file.recordCount(); ++n) {
            PredictionRecord record;
            ASSERT_TRUE(file.read(n, record));
            const StoreTiming timing = marks.timing(n, record);
            const PredictionRecord before = storedRecord(n, kBefore);
            const PredictionRecord after = storedRecord(n, kAfter);
            if (record.candidates[0] == kAfter) {
                ASSERT_EQ(record, after) << "drawing " << n;
                EXPECT_NE(timing, StoreTiming::Honest) << "drawing " << n;
            } else if (record.candidates[0] == kBefore) {
                ASSERT_EQ(record, before) << "drawing " << n;
                EXPECT_NE(timing, StoreTiming::Later) << "drawing " << n;
                // A mark never comes ahead of its record.
                EXPECT_EQ(marks.timing(n, after), StoreTiming::Unknown) << "drawing " << n;
            } else {
                EXPECT_EQ(timing, StoreTiming::Unknown) << "drawing " << n;
                EXPECT_EQ(marks.timing(n, before), StoreTiming::Unknown) << "drawing " << n;
            }
        }
    }
}

}  // namespace
}  // namespace tevora
