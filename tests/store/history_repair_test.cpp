/*
 * Damages a small history in known ways, then runs repair, checking and load notices against it
 * through the file on disk. Derived fields are recomputed where a drawing's digits are in range; a
 * drawing with digits out of range is reported and left as it is. The first test compares bytes
 * before and after, then reads the history back to confirm what remains. The later tests cover the
 * writer lock, the notice a window gives when it loads, and a file longer than the slot limit.
 */
#include "store/history_repair.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "prediction/prediction_browse.h"
#include "registration/browse.h"
#include "statistics/range_tally.h"
#include "store/data_files.h"
#include "store/history_report.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using namespace std::chrono_literals;

// Drawing 2 has a code off its digit, 3 an odd flag of 2, 4 a digit 0x7FFF, 5 is missing (a
// registration past the end left it), 6 follows the all-zero record as such a registration does.
struct DamagedHistory {
    test::TempFolder folder;
    std::vector<DrawRecord> records;

    DamagedHistory() {
        records = test::historyFrom(
            {"123 4567", "234 5678", "345 6789", "456 7890", "000 0000", "678 9012"});
        // The modulo keeps the wrong code within 0 to 9, so it can be caught by comparing it with
        // its digit and not by a range check.
        records[1].n3Code[0] = (records[1].n3Code[0] + 1) % 10;
        records[2].n4Odd[3] = 2;
        records[3].n3Digit[2] = 0x7FFF;
        records[4] = DrawRecord{};
        // Taken from a history whose first drawing is 000 0000, so this drawing's transitions
        // already fit the zeroed record before it and repair has nothing to change.
        records[5] = test::historyFrom({"000 0000", "678 9012"})[1];
        test::writeHistory(folder.path(), records);
    }
    std::vector<uint8_t> bytes() const { return test::readBytes(folder.file("TEVORA.dat")); }
};

TEST(HistoryRepair, MendsFromTheDigitsAndLeavesOutOfRangeDigitsAlone) {
    DamagedHistory h;
    const std::vector<uint8_t> before = h.bytes();
    const RepairOutcome outcome = repairHistory(h.folder.path());
    ASSERT_FALSE(outcome.failure);
    std::vector<int> repaired;
    for (const DrawingFault& f : outcome.repaired) {
        repaired.push_back(f.drawNo);
    }
    // Drawing 3's transitions follow drawing 2's mended codes.
    EXPECT_EQ(repaired, (std::vector<int>{2, 3}));
    ASSERT_EQ(outcome.leftAlone.size(), 1u);
    EXPECT_EQ(outcome.leftAlone[0].drawNo, 4);
    EXPECT_EQ(outcome.leftAlone[0].reason, "ナンバーズ３の数字が 0〜9 ではありません");

    const std::vector<uint8_t> after = h.bytes();
    ASSERT_EQ(after.size(), before.size());
    const auto record = [](const std::vector<uint8_t>& bytes, int n) {
        // Drawings count from 1 and records are 73 bytes, so drawing 4 covers bytes 219 to 291.
        return std::vector<uint8_t>(bytes.begin() + (n - 1) * 73, bytes.begin() + n * 73);
    };
    // Drawing 4 keeps its bad digit byte for byte, and the zeroed drawing 5 is not filled in.
    for (int n : {1, 4, 5, 6}) {
        EXPECT_EQ(record(after, n), record(before, n)) << n;
    }
    const HistoryReading reading = readWholeHistory(h.folder.path());
    const HistoryCheck check = checkHistory(reading.records);
    // The check after repair still counts drawing 4 as damaged, and the zeroed drawing 5 as
    // missing rather than damaged.
    EXPECT_EQ(check.damaged, 1);
    EXPECT_EQ(check.firstDamaged, 4);
    EXPECT_EQ(check.missing, 1);
    EXPECT_EQ(reading.records[1], test::historyFrom({"123 4567", "234 5678"})[1]);

    // Nothing more to mend the second time.
    const RepairOutcome again = repairHistory(h.folder.path());
    EXPECT_TRUE(again.repaired.empty());
    EXPECT_EQ(again.leftAlone.size(), 1u);
    EXPECT_EQ(h.bytes(), after);
}

TEST(HistoryRepair, WaitsForTheWriterLockAndWritesNothingWithoutIt) {
    DamagedHistory h;
    const std::vector<uint8_t> before = h.bytes();
    const HistoryLock writer = HistoryLock::take(h.folder.path(), LockMode::Exclusive);
    ASSERT_TRUE(writer.held());
    // Repair takes the lock itself, so the one held by this test shuts it out; the 50 ms bounds
    // the wait and the result is a busy notice.
    const RepairOutcome outcome = repairHistory(h.folder.path(), 50ms);
    EXPECT_EQ(outcome.failure, lockBusyNotice());
    EXPECT_TRUE(outcome.repaired.empty());
    EXPECT_EQ(h.bytes(), before);
}

TEST(HistoryLoadNotice, NamesTheFileAndTheFirstDamagedDrawingOnly) {
    DamagedHistory h;
    const std::optional<Notice> notice = historyLoadNotice(h.folder.path());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title, "注意");
    EXPECT_EQ(notice->text, "ファイル「" + h.folder.file("TEVORA.dat").string() +
                                "」の第2回の記録が壊れています（ナンバーズ３の桁コードが数字と"
                                "合いません）。「ﾃﾞｰﾀ」メニューの「履歴の点検…」で点検し、修復"
                                "できます。");

    // Missing drawings alone are no fault.
    test::TempFolder gap;
    // The third drawing is built after 000 0000 so its transitions agree with the zeroed middle
    // record; the gap is then the one thing unusual here.
    test::writeHistory(gap.path(), {test::historyFrom({"123 4567"})[0], DrawRecord{},
                                    test::historyFrom({"000 0000", "678 9012"})[1]});
    EXPECT_FALSE(historyLoadNotice(gap.path()));
    test::TempFolder empty;
    EXPECT_FALSE(historyLoadNotice(empty.path()));

    // A window that counts over the history names them, after any damage.
    const std::optional<Notice> counting = historyCountingNotice(gap.path());
    ASSERT_TRUE(counting);
    EXPECT_EQ(counting->title, "注意");
    EXPECT_EQ(counting->text, "ファイル「" + gap.file("TEVORA.dat").string() +
                                  "」の第2回が未登録です（すべて 0 の記録）。分析と成績はこの回を"
                                  "除いて数えます。「当選数字登録」で登録できます。");
    // Drawing 5 is missing here too, yet the damage notice for drawing 2 takes precedence.
    EXPECT_EQ(historyCountingNotice(h.folder.path()), historyLoadNotice(h.folder.path()));
    EXPECT_FALSE(historyCountingNotice(empty.path()));
}

TEST(HistoryLoadNotice, EveryWindowLoadGivesItThenShowsWhatItShowedBefore) {
    DamagedHistory h;
    const std::optional<Notice> expected = historyLoadNotice(h.folder.path());
    auto state = std::make_unique<AppState>();
    state->dataFolder = h.folder.path();

    const BrowseOutcome registration = loadRegistration(*state);
    EXPECT_EQ(registration.notice, expected);
    ASSERT_TRUE(registration.view);
    // The damage does not stop the views: registration shows the last drawing, 6, and prediction
    // the one after it, 7.
    EXPECT_EQ(registration.view->txtkai, "6");
    const PredictionView prediction = openPredictionView(*state);
    EXPECT_EQ(prediction.notice, expected);
    EXPECT_EQ(prediction.txtkai, "7");
    const DefaultViewOutcome statistics = defaultView(*state);
    EXPECT_EQ(statistics.tally.notice, expected);
    EXPECT_EQ(statistics.endText, "6");
}

TEST(HistoryLoadNotice, AHistoryBeyondTheSlotsIsNamedWithTheLimit) {
    // A sparse file of 10001 records.
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom({"123 4567"}));
    // Growing the file fills the rest with zeros; 10001 records of 73 bytes make 730073 bytes, one
    // record past the 10000 slots.
    std::filesystem::resize_file(folder.file("TEVORA.dat"), 10001 * 73);
    const std::optional<Notice> notice = historyLoadNotice(folder.path());
    ASSERT_TRUE(notice);
    EXPECT_EQ(*notice, historyTooLongNotice(folder.file("TEVORA.dat")));
    EXPECT_NE(notice->text.find("10000"), std::string::npos);
    const RepairOutcome repair = repairHistory(folder.path());
    EXPECT_EQ(repair.failure, notice);
}

}  // namespace
}  // namespace tevora
