// "tevora-cli import" run as a user runs it, meeting a full disk part way and killed at random
// moments: what it stored must be whole drawings in order, with every record consistent, and run
// again it must end as an uninterrupted import does.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "reliability/cli_runner.h"
#include "reliability/history_invariants.h"
#include "store/data_files.h"
#include "store/draw_record.h"
#include "store/prediction_record.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using Bytes = std::vector<uint8_t>;

using test::csvOf;
using test::exitCodeOf;
using test::startCli;
using test::textOf;
using test::writeText;

std::string digitsOf(const DrawRecord& r) {
    return n3DigitText(r) + " " + n4DigitText(r);
}

std::vector<std::string> storedDigits(const std::filesystem::path& folder) {
    HistoryFile file(folder, OpenMode::Read);
    std::vector<std::string> digits;
    for (int n = 1; n <= file.recordCount(); ++n) {
        DrawRecord r;
        file.read(n, r);
        digits.push_back(digitsOf(r));
    }
    return digits;
}

TEST(CliImportFaults, AFullDiskLeavesBothFilesAsTheyWere) {
    constexpr int kStored = 20;
    constexpr int kImported = 40;
    test::TempFolder folder;
    const std::vector<std::string> all = test::sampleDrawings(kStored + kImported);
    test::writeHistory(folder.path(), test::historyFrom({all.begin(), all.begin() + kStored}));
    writeText(folder.file("TEVEXP.dat"), std::string(59, '-'));
    writeText(folder.file("in.csv"), csvOf({all.begin() + kStored, all.end()}, kStored + 1));
    const Bytes history = test::readBytes(folder.file("TEVORA.dat"));
    const Bytes predictions = test::readBytes(folder.file("TEVEXP.dat"));

    // Room for the prediction file's resets (written first), not for the drawings.
    const rlim_t limit = (kStored + kImported + 1) * 59 + 100;
    ASSERT_LT(limit, (kStored + kImported) * kDrawRecordSize);
    EXPECT_EQ(exitCodeOf(startCli(folder.path(), {"import", "in.csv"}, limit)), 1);

    const std::string err = textOf(folder.file("err.txt"));
    EXPECT_NE(err.find(fileWriteFailure(folder.file("TEVORA.dat")).text), std::string::npos) << err;
    EXPECT_EQ(test::readBytes(folder.file("TEVORA.dat")), history);
    EXPECT_EQ(test::readBytes(folder.file("TEVEXP.dat")), predictions);
}

TEST(CliImportFaults, KilledImportsLeaveWholeConsistentDrawingsInOrder) {
    constexpr int kStored = 100;
    constexpr int kImported = 1500;
    const std::vector<std::string> before = test::sampleDrawings(kStored);
    // Other digits for the stored drawings (so they are replaced, each rewriting the transitions
    // of the one after), then new drawings.
    std::vector<std::string> after = test::sampleDrawings(kStored + kImported + 7);
    after.erase(after.begin(), after.begin() + 7);

    test::TempFolder folder;
    writeText(folder.file("in.csv"), csvOf(after, 1));
    const auto start = [&] {
        test::writeHistory(folder.path(), test::historyFrom(before));
        writeText(folder.file("TEVEXP.dat"), std::string(59, '-'));
        return startCli(folder.path(), {"import", "--replace", "in.csv"});
    };

    // How long a whole import takes here, so that the kills fall inside one.
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(exitCodeOf(start()), 0) << textOf(folder.file("err.txt"));
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - began)
                           .count();
    ASSERT_EQ(storedDigits(folder.path()), after);

    std::mt19937 rng(4711);
    int interrupted = 0;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = start();
        const auto delay = std::uniform_int_distribution<long long>(0, whole)(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(pid, SIGKILL);
        interrupted += exitCodeOf(pid) == -1 ? 1 : 0;

        const Bytes history = test::readBytes(folder.file("TEVORA.dat"));
        ASSERT_EQ(test::damageAwayFromPageBoundaries(history), std::vector<std::string>{});
        const std::vector<int> torn = test::damagedDrawings(history);
        const auto isTorn = [&torn](std::size_t j) {
            return std::find(torn.begin(), torn.end(), static_cast<int>(j) + 1) != torn.end();
        };
        // The import goes in drawing order: a stretch of imported drawings, then what was
        // there before.
        const std::vector<std::string> stored = storedDigits(folder.path());
        ASSERT_GE(stored.size(), before.size());
        std::size_t i = 0;
        while (i < stored.size() && (stored[i] == after[i] || isTorn(i))) {
            ++i;
        }
        for (std::size_t j = i; j < stored.size(); ++j) {
            if (isTorn(j)) {
                continue;
            }
            ASSERT_LT(j, before.size()) << "drawing " << j + 1 << " came out of order";
            ASSERT_EQ(stored[j], before[j]) << "drawing " << j + 1;
        }

        // Run again to its end, the import leaves what an uninterrupted one does: the drawings,
        // and after the first record (the file's own) the reset of every following drawing.
        ASSERT_EQ(exitCodeOf(startCli(folder.path(), {"import", "--replace", "in.csv"})), 0)
            << textOf(folder.file("err.txt"));
        ASSERT_EQ(storedDigits(folder.path()), after);
        EXPECT_EQ(test::invariantViolations(test::readBytes(folder.file("TEVORA.dat"))),
                  std::vector<std::string>{});
        const Bytes predictions = test::readBytes(folder.file("TEVEXP.dat"));
        ASSERT_EQ(predictions.size(), (after.size() + 1) * kPredictionRecordSize);
        for (std::size_t n = 2; n <= after.size() + 1; ++n) {
            const auto record =
                predictions.begin() + static_cast<long>((n - 1) * kPredictionRecordSize);
            const PredictionRecordBytes reset =
                encodePredictionRecord(resetPredictionRecord(static_cast<int>(n)));
            ASSERT_TRUE(std::equal(reset.begin(), reset.end(), record))
                << "prediction record " << n << " is not the reset";
        }
    }
    // The kills must mostly have cut an import short for the test to mean anything.
    EXPECT_GE(interrupted, kRounds / 4);
}

}  // namespace
}  // namespace tevora
