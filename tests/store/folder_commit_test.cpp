#include "store/folder_commit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/folder_check.h"
#include "store/history_lock.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    const std::vector<uint8_t> bytes = test::readBytes(file);
    return {bytes.begin(), bytes.end()};
}

void put(const fs::path& file, std::string_view text) {
    test::writeBytes(file, {text.begin(), text.end()});
}

// What a writer killed after its commit record stood leaves: the record, and the new files it
// names that were not yet renamed. Whoever takes the lock next, reader or writer, finishes it.
TEST(FolderCommit, TheNextLockHolderFinishesACommitLeftByAKilledWriter) {
    const std::string a = "TEVEXP.dat.tevora-0123456789ab.part";
    const std::string b = "TEVMARK.txt.tevora-ba9876543210.part";
    const std::string record =
        "TEVORA-COMMIT 1\n" + a + "\tTEVEXP.dat\n" + b + "\tTEVMARK.txt\nend\n";
    for (const LockMode mode : {LockMode::Shared, LockMode::Exclusive}) {
        for (const bool firstRenamed : {false, true}) {
            SCOPED_TRACE(std::string(mode == LockMode::Shared ? "reader" : "writer") +
                         (firstRenamed ? ", one file renamed" : ""));
            test::TempFolder folder;
            put(folder.file("TEVEXP.dat"), firstRenamed ? "new predictions" : "old predictions");
            put(folder.file("TEVMARK.txt"), "old marks");
            if (!firstRenamed) {
                put(folder.file(a), "new predictions");
            }
            put(folder.file(b), "new marks");
            put(folder.file("TEVCOMMIT.txt"), record);
            {
                // A replacement in the folder meanwhile leaves the named files alone.
                ASSERT_TRUE(FileReplacement::replaceWhole(folder.file("other.txt"), "x"));
                const HistoryLock lock = HistoryLock::take(folder.path(), mode);
                ASSERT_TRUE(lock.held()) << lock.failure()->text;
            }
            EXPECT_EQ(contentOf(folder.file("TEVEXP.dat")), "new predictions");
            EXPECT_EQ(contentOf(folder.file("TEVMARK.txt")), "new marks");
            EXPECT_FALSE(commitPending(folder.path()));
            EXPECT_FALSE(fs::exists(folder.file(a)));
            EXPECT_FALSE(fs::exists(folder.file(b)));
        }
    }
}

// check says when it found a commit left unfinished, which its lock then finished.
TEST(FolderCommit, CheckNamesTheCommitItFinished) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom({"123 4567"}));
    put(folder.file("TEVCOMMIT.txt"), "TEVORA-COMMIT 1\nend\n");
    const FolderCheck check = checkFolder(folder.path(), {});
    EXPECT_TRUE(check.whole());
    EXPECT_NE(std::find(check.lines.begin(), check.lines.end(),
                        "途中で止まった書き込み（TEVCOMMIT.txt）がありましたが、終えました。"),
              check.lines.end());
    EXPECT_FALSE(commitPending(folder.path()));
}

// A commit that cannot be finished refuses every lock, naming the record, and changes nothing
// more; a record that is none of ours is dropped.
TEST(FolderCommit, ACommitThatCannotBeFinishedRefusesTheFolder) {
    test::TempFolder folder;
    const std::string partial = "TEVFACT.csv.tevora-0123456789ab.part";
    fs::create_directory(folder.file("TEVFACT.csv"));
    put(folder.file(partial), "new facts");
    put(folder.file("TEVCOMMIT.txt"), "TEVORA-COMMIT 1\n" + partial + "\tTEVFACT.csv\nend\n");
    for (const LockMode mode : {LockMode::Shared, LockMode::Exclusive}) {
        const HistoryLock lock = HistoryLock::take(folder.path(), mode);
        EXPECT_FALSE(lock.held());
        ASSERT_TRUE(lock.failure());
        EXPECT_NE(lock.failure()->text.find("TEVCOMMIT.txt"), std::string::npos);
    }
    EXPECT_EQ(contentOf(folder.file(partial)), "new facts");

    put(folder.file("TEVCOMMIT.txt"), "TEVORA-COMMIT 1\n../elsewhere\tTEVFACT.csv\nend\n");
    EXPECT_TRUE(HistoryLock::take(folder.path(), LockMode::Exclusive).held());
    EXPECT_FALSE(commitPending(folder.path()));
}

// Writes collected under a lock reach the folder only with their commit, all of them.
TEST(FolderCommit, CollectedWritesReachTheFolderTogetherOrNotAtAll) {
    test::TempFolder folder;
    put(folder.file("a.txt"), "old a");
    put(folder.file("b.txt"), "old b");
    put(folder.file("c.txt"), "old c");
    for (const bool commit : {false, true}) {
        const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Exclusive);
        FolderWrite unit(lock);
        ASSERT_TRUE(replaceDataFile(lock, folder.file("a.txt"), "new a"));
        ASSERT_TRUE(replaceDataFile(lock, folder.file("b.txt"), "new b"));
        lock.collecting()->remove("c.txt");
        EXPECT_EQ(contentOf(folder.file("a.txt")), "old a");
        EXPECT_TRUE(fs::exists(folder.file("c.txt")));
        if (commit) {
            ASSERT_TRUE(unit.commit());
        }
    }
    EXPECT_EQ(contentOf(folder.file("a.txt")), "new a");
    EXPECT_EQ(contentOf(folder.file("b.txt")), "new b");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2);
}

}  // namespace
}  // namespace tevora
