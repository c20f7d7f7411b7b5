/*
 * Stores, resets and loads predictions in a temporary folder and inspects the resulting 59-byte
 * records. A write to a drawing past the end extends the file with zeros up to it, and a file with
 * no records stays empty unless the caller asks for the first one. storePredictionsLocked works
 * under a lock its caller already holds, and it refuses one that is not held exclusively.
 */
#include "store/prediction_store.h"

#include <gtest/gtest.h>

#include "store/data_files.h"
#include "store/history_lock.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

struct Fixture {
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    Fixture() { state->dataFolder = folder.path(); }
    std::vector<uint8_t> bytes() const { return test::readBytes(folder.file("TEVEXP.dat")); }
};

TEST(PredictionStore, ResetOfRecord58InAOneRecordFile) {
    Fixture f;
    test::writeBytes(f.folder.file("TEVEXP.dat"), std::vector<uint8_t>(59, 0x31));
    const PredictionWrite result = resetPredictions(*f.state, 58);
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.failure);
    const auto bytes = f.bytes();
    ASSERT_EQ(bytes.size(), 58u * 59);
    const auto record = std::vector<uint8_t>(bytes.end() - 59, bytes.end());
    EXPECT_EQ(std::string(record.begin(), record.begin() + 3), "58 ");
    EXPECT_EQ(std::string(record.begin() + 3, record.begin() + 31), std::string(28, '-'));
    EXPECT_EQ(record[31], 10);
    EXPECT_EQ(bytes[59], 0);  // records between the old end and 58 are zeros
    // The count is that of the old file, 1, although the file is now 58 records long.
    EXPECT_EQ(f.state->predictionCount, 1);
}

TEST(PredictionStore, EmptyFileReceivesNothingUnlessTheFirstRecordIsAskedFor) {
    Fixture f;
    f.state->predictionSet.fill('7');
    EXPECT_FALSE(storePredictions(*f.state, 5).written);
    EXPECT_FALSE(resetPredictions(*f.state, 5).written);
    EXPECT_TRUE(f.bytes().empty());

    EXPECT_TRUE(resetPredictions(*f.state, 5, true).written);
    EXPECT_EQ(f.bytes().size(), 5u * 59);
}

TEST(PredictionStore, StoreReplacesTheResetWithTheCurrentSet) {
    Fixture f;
    // The true flag allows the first record; without it the later store would find an empty file
    // and write nothing.
    resetPredictions(*f.state, 58, true);
    for (int i = 0; i < 28; ++i) {
        f.state->predictionSet[i] = static_cast<char>('0' + i % 10);
    }
    f.state->approxSearchResults[kApproxN3Ones].scaledTransition = 25;
    EXPECT_TRUE(storePredictions(*f.state, 58).written);

    PredictionFile file(f.folder.path(), OpenMode::Read);
    PredictionRecord r;
    ASSERT_TRUE(file.read(58, r));
    EXPECT_EQ(r.candidates, f.state->predictionSet);
    EXPECT_EQ(r.values[0], 0);  // N4 thousands never searched
    // The seven transitions take the even positions and N3 ones is the seventh, so it lands at 2 *
    // 6 = 12.
    EXPECT_EQ(r.values[12], 25);
    EXPECT_EQ(r.values[13], 0);
}

TEST(PredictionStore, ARunHoldingTheWriterLockStoresUnderIt) {
    Fixture f;
    resetPredictions(*f.state, 1, true);
    f.state->predictionSet.fill('4');
    {
        const HistoryLock lock = HistoryLock::take(f.folder.path(), LockMode::Exclusive);
        ASSERT_TRUE(lock.held());
        EXPECT_TRUE(storePredictionsLocked(*f.state, 3, lock).written);
        f.state->predictionSet.fill('5');
        EXPECT_TRUE(storePredictionsLocked(*f.state, 3, lock).written);
    }
    EXPECT_EQ(f.bytes().size(), 3u * 59);
    // Drawing 3 starts at byte 118 and its candidates 3 bytes later; the second store has
    // overwritten the first.
    EXPECT_EQ(f.bytes()[2 * 59 + 3], '5');

    // A lock that is not held, or held only for reading, stores nothing and says why.
    const auto before = f.bytes();
    const PredictionWrite none = storePredictionsLocked(*f.state, 4, HistoryLock{});
    EXPECT_FALSE(none.written);
    EXPECT_EQ(none.failure, lockBusyNotice());
    const HistoryLock shared = HistoryLock::take(f.folder.path(), LockMode::Shared);
    EXPECT_FALSE(storePredictionsLocked(*f.state, 4, shared).written);
    EXPECT_EQ(f.bytes(), before);
}

TEST(PredictionStore, LoadingBeyondTheEndGivesZeroCandidates) {
    Fixture f;
    f.state->predictionSet.fill('9');
    EXPECT_FALSE(loadPredictions(*f.state, 300));
    // The cleared set holds zero bytes, not the character '0', so the old candidates cannot pass
    // for loaded ones.
    EXPECT_EQ(f.state->predictionSet, PredictionSet{});
}

TEST(PredictionStore, DrawingsWithoutASlotAreNeverStored) {
    Fixture f;
    resetPredictions(*f.state, 1, true);
    const auto before = f.bytes();
    // Slots run from 1 to 10000. The file already has a record, so the refusal comes from the
    // number and not from the empty-file rule.
    for (int n : {0, -1, 10001, 32767}) {
        EXPECT_FALSE(storePredictions(*f.state, n).written) << n;
        EXPECT_FALSE(resetPredictions(*f.state, n).written) << n;
    }
    EXPECT_EQ(f.bytes(), before);
}

}  // namespace
}  // namespace tevora
