/*
 * Follows the marks in TEVMARK.txt, which tell whether a prediction was stored before its drawing
 * (Honest, letter H) or after it (Later, letter L). Each mark carries a digest of the stored
 * prediction record, so it counts only while the prediction file still holds those bytes;
 * otherwise the timing is Unknown. The tests drive stores, resets, registrations, imports and the
 * clock through one fixture, then read the timing back from the folder. The rest damage the mark
 * file, or make its writing fail, and look at what store, check and repair leave on disk.
 */
#include "store/store_marks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "prediction/continuous_prediction.h"
#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "reliability/file_size_limit.h"
#include "store/data_files.h"
#include "store/draw_calendar.h"
#include "store/draw_facts.h"
#include "store/prediction_store.h"
#include "support/history_builder.h"
#include "support/japan_moment.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

std::vector<uint8_t> textBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Gives the 16 lower-case digits a mark line uses, padded with zeros. Filled from the end, lowest
// four bits first: 0x2a sets the last place to a, the one before it to 2, and the others stay 0.
std::string hex(uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        *it = kDigits[value & 15u];
        value >>= 4;
    }
    return out;
}

// A history of 30 drawings whose prediction file holds drawings 1..31 reset, as an import leaves.
struct Fixture {
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();

    Fixture() {
        state->dataFolder = folder.path();
        test::writeHistory(folder.path(), test::historyFrom(test::sampleDrawings(30)));
        state->recordCount = 30;
        std::vector<uint8_t> predictions;
        for (int n = 1; n <= 31; ++n) {
            const PredictionRecordBytes b = encodePredictionRecord(resetPredictionRecord(n));
            predictions.insert(predictions.end(), b.begin(), b.end());
        }
        test::writeBytes(folder.file("TEVEXP.dat"), predictions);
    }

    // Fills all candidates with one character, so two stores hold the same bytes exactly when they
    // are given the same character.
    bool store(int n, char candidate) {
        state->predictionSet.fill(candidate);
        return storePredictions(*state, n).written;
    }

    // Opens the file anew on each call, so the tests see what is on disk and not what state holds.
    PredictionRecord record(int n) const {
        PredictionFile file(folder.path(), OpenMode::Read);
        PredictionRecord out;
        file.read(n, out);
        return out;
    }

    // Marks and prediction are read under one shared lock, so no writer can change one between the
    // two reads. A test that still holds the exclusive lock must release it before calling this.
    StoreTiming timing(int n) const {
        const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Shared);
        return readStoreMarks(folder.path()).timing(n, record(n));
    }

    std::string marks() const {
        const std::vector<uint8_t> b = test::readBytes(folder.file("TEVMARK.txt"));
        return std::string(b.begin(), b.end());
    }

    // The code texts come from the entry functions, called with the digits first, as registration
    // needs both. The tevora:: prefix is required, because this member hides the free function of
    // the same name.
    void registerDrawing(int k, const std::string& n3, const std::string& n4) {
        RegistrationInput input{std::to_string(k), n3, n4, {}, {}};
        input.n3CodeTexts = changeN3Entry(*state, n3);
        input.n4CodeTexts = changeN4Entry(*state, n4);
        ASSERT_TRUE(tevora::registerDrawing(*state, input).stored);
    }
};

TEST(StoreMarks, AFolderWithoutTheFileHasNoKnownTimesAndReadingCreatesNothing) {
    Fixture f;
    ASSERT_TRUE(f.store(31, '1'));
    // The prediction of 31 stays stored and only its mark is lost, so Unknown here comes from the
    // missing file and not from a missing prediction.
    std::filesystem::remove(f.folder.file("TEVMARK.txt"));
    EXPECT_EQ(f.timing(31), StoreTiming::Unknown);
    EXPECT_EQ(f.timing(5), StoreTiming::Unknown);
    EXPECT_FALSE(std::filesystem::exists(f.folder.file("TEVMARK.txt")));
    EXPECT_EQ(storeTimingLabel(StoreTiming::Unknown), "保存時期不明");
    EXPECT_EQ(storeTimingLabel(StoreTiming::Later), "後から保存");
}

// One folder through the operations that touch a prediction, in the order a player makes them.
TEST(StoreMarks, FollowEachStoreResetAndRegistration) {
    Fixture f;
    ASSERT_TRUE(f.store(31, '1'));  // drawing 31 is not registered yet
    ASSERT_TRUE(f.store(20, '2'));  // drawing 20 is
    EXPECT_EQ(f.timing(31), StoreTiming::Honest);
    EXPECT_EQ(f.timing(20), StoreTiming::Later);
    std::vector<PredictionRecord> all;
    for (int n = 1; n <= 31; ++n) {
        all.push_back(f.record(n));
    }
    const std::vector<StoreTiming> timings = storeTimings(readStoreMarks(f.folder.path()), all);
    // The timings follow the order of the records passed in, which start at drawing 1, so drawing
    // n is at index n - 1.
    EXPECT_EQ(timings[30], StoreTiming::Honest);
    EXPECT_EQ(timings[19], StoreTiming::Later);
    // 31 records less the two stored ones leaves 29 that are still reset and have no mark.
    EXPECT_EQ(std::count(timings.begin(), timings.end(), StoreTiming::Unknown), 29);
    // Lines stand in order of drawing number, not of storing: 31 was stored first but comes last.
    EXPECT_EQ(f.marks(), "TEVMARK 1\n20 L " + hex(predictionDigest(f.record(20))) + "\n31 H " +
                             hex(predictionDigest(f.record(31))) + "\n");

    // Registering the drawing of a stored prediction leaves its mark, and resets the next one's.
    f.registerDrawing(31, "123", "4567");
    EXPECT_EQ(f.timing(31), StoreTiming::Honest);
    const std::string afterRegistration = f.marks();

    // The same candidates stored again were fixed before the drawing; other ones were not.
    ASSERT_TRUE(f.store(31, '1'));
    // Storing the same candidates gives the same digest, so the earlier Honest mark still holds
    // although drawing 31 is now registered.
    EXPECT_EQ(f.timing(31), StoreTiming::Honest);
    ASSERT_TRUE(f.store(31, '3'));
    EXPECT_EQ(f.timing(31), StoreTiming::Later);
    ASSERT_TRUE(f.store(31, '1'));
    // The store of '3' replaced the Honest mark, so going back to the first candidates does not
    // bring it back.
    EXPECT_EQ(f.timing(31), StoreTiming::Later);

    // A reset clears the mark.
    ASSERT_TRUE(resetPredictions(*f.state, 20).written);
    EXPECT_EQ(f.timing(20), StoreTiming::Unknown);
    EXPECT_EQ(f.marks().find("\n20 "), std::string::npos);

    // A drawing registered that had no prediction, and new digits for one that had: no mark moves.
    const std::string before = f.marks();
    f.registerDrawing(32, "555", "6666");
    EXPECT_EQ(f.marks(), before);
    // The import gives drawing 31 new digits but leaves its prediction as it was, so the mark must
    // not move either.
    const ImportOutcome replaced =
        importHistory(*f.state, parseHistoryCsv("draw,n3,n4\n31,999,8888\n"), true);
    ASSERT_FALSE(replaced.failure);
    ASSERT_TRUE(replaced.problems.empty());
    EXPECT_EQ(f.marks(), before);
    EXPECT_EQ(f.timing(31), StoreTiming::Later);
    // Shows that the mark file did change between the two snapshots, so the equalities above do
    // not merely compare a file that nothing writes to.
    EXPECT_NE(afterRegistration, before);

    // Registering drawing 30 again resets the prediction of 31: its mark goes with it.
    f.registerDrawing(30, "000", "0000");
    EXPECT_EQ(f.timing(31), StoreTiming::Unknown);
    // Dropping the last mark leaves the header line alone; the file itself is not removed.
    EXPECT_EQ(f.marks(), "TEVMARK 1\n");
}

// Drawing 30 is the last one registered, so 31 is still to come and 25 has long been drawn: one
// press on each side of that border.
TEST(StoreMarks, TheContinuousPressMarksWhatItStores) {
    Fixture f;
    ASSERT_FALSE(runContinuousPrediction(*f.state, "31").notice);
    EXPECT_EQ(f.timing(31), StoreTiming::Honest);
    ASSERT_FALSE(runContinuousPrediction(*f.state, "25").notice);
    EXPECT_EQ(f.timing(25), StoreTiming::Later);
}

// What a kill between the two files leaves: a mark that vouches for the bytes before.
// A drawing already drawn by the clock is not stored before its drawing, registered or not.
TEST(StoreMarks, FollowTheClock) {
    Fixture f;
    {
        DrawFacts facts;
        // Drawings 30 and 31 get dates and 32 gets none, so the clock can be set against 31 while
        // 32 has only the history to go by.
        facts.at(30).date = 20261102;
        facts.at(31).date = 20261103;
        // The lock ends with this block. Held any longer, it would stand in the way of the shared
        // lock that timing takes below.
        const HistoryLock lock = HistoryLock::take(f.folder.path(), LockMode::Exclusive);
        ASSERT_FALSE(writeDrawFacts(f.folder.path(), facts, lock));
    }
    struct Case {
        const char* name;
        int date, hh, mm;
        StoreTiming timing31, timing32;
    };
    // The first two cases lie a minute either side of 18:30 on the date of drawing 31, and only 31
    // changes its answer. In the third the clock shows a day before drawing 30, which is already
    // registered; such a clock proves nothing, so even 32 counts as Later.
    const Case cases[] = {
        {"before its drawing", 20261103, 18, 29, StoreTiming::Honest, StoreTiming::Honest},
        {"after its drawing", 20261103, 18, 31, StoreTiming::Later, StoreTiming::Honest},
        {"a clock behind the history", 20261001, 12, 0, StoreTiming::Later, StoreTiming::Later},
    };
    char candidate = '1';
    for (const Case& c : cases) {
        f.state->clock = [&c] { return test::japanMoment(c.date, c.hh, c.mm); };
        ++candidate;  // other candidates each time, so no earlier mark vouches for them
        ASSERT_TRUE(f.store(31, candidate)) << c.name;
        ASSERT_TRUE(f.store(32, candidate)) << c.name;  // no known date: by the history alone
        EXPECT_EQ(f.timing(31), c.timing31) << c.name;
        EXPECT_EQ(f.timing(32), c.timing32) << c.name;
    }
}

// The marks saved after the first store are put back once the second has replaced the candidates.
// The digest for '1' does not match the record now holding '2', so the H in the file must not be
// believed.
TEST(StoreMarks, AMarkForOtherBytesSaysNothing) {
    Fixture f;
    ASSERT_TRUE(f.store(31, '1'));
    const std::string honest = f.marks();
    ASSERT_TRUE(f.store(31, '2'));
    test::writeBytes(f.folder.file("TEVMARK.txt"), textBytes(honest));
    EXPECT_EQ(f.timing(31), StoreTiming::Unknown);
}

// A mark file in place that cannot be read is left as it is, and the store is refused with why.
TEST(StoreMarks, AMarkFileThatCannotBeReadIsLeftAlone) {
    Fixture f;
    // A link to a target that is not there: a plain exists test would follow it and report no
    // file, yet the name is taken. The store must refuse here instead of starting a new mark file
    // over the link.
    std::filesystem::create_symlink("nowhere/TEVMARK.txt", f.folder.file("TEVMARK.txt"));
    EXPECT_FALSE(f.store(31, '1'));
    EXPECT_TRUE(std::filesystem::is_symlink(f.folder.file("TEVMARK.txt")));
    EXPECT_TRUE(checkStoreMarks(f.folder.path()).failure);
}

// A mark that cannot be written fails the store, and the prediction file is put back as it was.
TEST(StoreMarks, AStoreWhoseMarkCannotBeWrittenIsUndone) {
    Fixture f;
    // More marks than the size limit below lets a file have; the prediction file is smaller.
    std::string text = "TEVMARK 1\n";
    // 300 lines of 23 bytes each and the 10-byte header make 6910 bytes, well over the limit of
    // 4000.
    for (int n = 100; n < 400; ++n) {
        text += std::to_string(n) + " L 0000000000000000\n";
    }
    test::writeBytes(f.folder.file("TEVMARK.txt"), textBytes(text));
    const std::vector<uint8_t> before = test::readBytes(f.folder.file("TEVEXP.dat"));
    ASSERT_LT(before.size(), 4000u);
    ASSERT_GT(text.size(), 4000u);
    // The limit holds for a whole process, so it is set in a child and the parent stays free to
    // write files.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        test::limitFileSizes(4000);
        f.state->predictionSet.fill('1');
        const PredictionWrite write = storePredictions(*f.state, 31);
        // Exit code 0 means the store failed and gave a reason. _exit runs no destructors, so the
        // child does not remove the temporary folder that the parent still compares.
        _exit(!write.written && write.failure ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the store did not fail";
    // The predictions fit under the limit, so only the marks could fail; equal bytes here mean
    // that the new prediction did not stay behind without its mark.
    EXPECT_EQ(test::readBytes(f.folder.file("TEVEXP.dat")), before);
    EXPECT_EQ(f.marks(), text);
}

TEST(StoreMarks, CheckNamesEveryBadMarkAndRepairDropsThem) {
    Fixture f;
    ASSERT_TRUE(f.store(31, '1'));
    ASSERT_TRUE(f.store(20, '2'));
    // Built from the records really stored, so these two lines are valid in every case below, and
    // a repair that drops one has gone too far.
    const std::string good20 = "20 L " + hex(predictionDigest(f.record(20))) + "\n";
    const std::string good31 = "31 H " + hex(predictionDigest(f.record(31))) + "\n";
    const std::string header = "TEVMARK 1\n";
    const struct {
        const char* name;
        std::string text;
        std::vector<StoreMarkFault> faults;
        std::string repaired;
    } cases[] = {
        {"good", header + good20 + good31, {}, header + good20 + good31},
        {"editor line ends", "TEVMARK 1\r\n" + good20, {}, "TEVMARK 1\r\n" + good20},
        {"not a mark line",
         header + good20 + "x H 0\n" + good31,
         {{3, 0, "印の行として読めません。"}},
         header + good20 + good31},
        {"drawing out of order",
         header + good31 + good20,
         {{3, 20, "回の順が前の行と合いません（重複か逆順）。"}},
         header + good31},
        {"no stored prediction",
         header + good20 + "25 H 0000000000000000\n40 H 0000000000000000\n",
         {{0, 25, "この回には保存された予想がありません。"},
          {0, 40, "この回には保存された予想がありません。"}},
         header + good20},
        {"other bytes",
         header + "20 H 0123456789abcdef\n" + good31,
         {{0, 20, "保存された予想が印を付けた時と違います。"}},
         header + good31},
        {"not a mark file",
         "hello\n" + good20,
         {{1, 0, "先頭行が「TEVMARK 1」ではありません。"}},
         header},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(f.folder.file("TEVMARK.txt"), textBytes(c.text));
        const StoreMarkCheck check = checkStoreMarks(f.folder.path());
        ASSERT_FALSE(check.failure);
        EXPECT_TRUE(check.present);
        EXPECT_EQ(check.faults, c.faults);
        const StoreMarkRepair repair = repairStoreMarks(f.folder.path());
        ASSERT_FALSE(repair.failure);
        EXPECT_EQ(repair.dropped, c.faults);
        // With nothing to drop the file stays byte for byte as it was, down to the \r\n of the
        // second case. A wrong first line costs all marks, even a valid one after it.
        EXPECT_EQ(f.marks(), c.repaired);
        EXPECT_TRUE(checkStoreMarks(f.folder.path()).faults.empty());
    }
}

// A later version's file refuses a store; the repair keeps it as a copy and starts anew.
TEST(StoreMarks, AFileOfALaterVersionIsNamedAndKeptByTheRepair) {
    Fixture f;
    ASSERT_TRUE(f.store(20, '2'));
    const std::string later = "TEVMARK 2\nwhatever it holds\n";
    test::writeBytes(f.folder.file("TEVMARK.txt"), textBytes(later));
    const StoreMarkCheck check = checkStoreMarks(f.folder.path());
    // Only the first line is reported: what follows it belongs to a format this code does not
    // know, so it is not judged line by line.
    ASSERT_EQ(check.faults.size(), 1u);
    EXPECT_EQ(storeMarkFaultLine(check.faults[0]),
              "「TEVMARK.txt」 1行目：この版の Tevora では読めない形式です。");
    EXPECT_FALSE(f.store(31, '1'));
    EXPECT_EQ(f.marks(), later);
    const StoreMarkRepair repair = repairStoreMarks(f.folder.path(), 20270103);
    ASSERT_FALSE(repair.failure);
    // The date passed to the repair becomes the ending of the copy's name.
    EXPECT_EQ(repair.keptAs, "TEVMARK.txt.bad-20270103");
    EXPECT_EQ(test::readBytes(f.folder.file(repair.keptAs)), textBytes(later));
    EXPECT_EQ(f.marks(), "TEVMARK 1\n");
    // With the new, empty mark file in place stores work again, and drawing 31 is Honest because
    // it is not registered yet.
    ASSERT_TRUE(f.store(31, '1'));
    EXPECT_EQ(f.timing(31), StoreTiming::Honest);
}

// A missing mark file is a normal state, told by present being false and not by a failure, and the
// repair must not create one.
TEST(StoreMarks, ANoFileCheckIsClean) {
    Fixture f;
    const StoreMarkCheck check = checkStoreMarks(f.folder.path());
    EXPECT_FALSE(check.present);
    EXPECT_FALSE(check.failure);
    EXPECT_TRUE(check.faults.empty());
    EXPECT_FALSE(repairStoreMarks(f.folder.path()).failure);
    EXPECT_FALSE(std::filesystem::exists(f.folder.file("TEVMARK.txt")));
}

}  // namespace
}  // namespace tevora
