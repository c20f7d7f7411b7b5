#include "store/folder_commit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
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

// A record that tells each new file's size and digest is brought to the disk together with the
// files, so a power failure may leave it beside a file that is not whole: the next lock holder
// then leaves the folder as it was, and finishes the commit only when every file is whole.
TEST(FolderCommit, ACommitWhoseFilesAreNotWholeIsDropped) {
    enum class Left { Waiting, Renamed, Torn, Short, Gone };
    struct Case {
        const char* what;
        Left predictions;
        Left marks;
        bool finished;
    };
    const Case cases[] = {
        {"both waiting", Left::Waiting, Left::Waiting, true},
        {"one renamed already", Left::Renamed, Left::Waiting, true},
        {"one of zeros", Left::Waiting, Left::Torn, false},
        {"one cut short", Left::Short, Left::Waiting, false},
        {"one gone before its rename", Left::Waiting, Left::Gone, false},
    };
    const std::string names[] = {"TEVEXP.dat", "TEVMARK.txt"};
    const std::string partials[] = {"TEVEXP.dat.tevora-0123456789ab.part",
                                    "TEVMARK.txt.tevora-ba9876543210.part"};
    const std::string fresh[] = {"new predictions", "new marks"};
    std::string record = "TEVORA-COMMIT 2\n";
    for (std::size_t i = 0; i < 2; ++i) {
        ContentDigest digest;
        digest.add(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(fresh[i].data()),
                                            fresh[i].size()));
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest.value()));
        record += partials[i] + "\t" + names[i] + "\t" + std::to_string(fresh[i].size()) + "\t" +
                  hex + "\n";
    }
    record += "end\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const Left left[] = {c.predictions, c.marks};
        for (std::size_t i = 0; i < 2; ++i) {
            put(folder.file(names[i]), left[i] == Left::Renamed ? fresh[i] : "old " + names[i]);
            if (left[i] == Left::Waiting) {
                put(folder.file(partials[i]), fresh[i]);
            } else if (left[i] == Left::Torn) {
                put(folder.file(partials[i]), std::string(fresh[i].size(), '\0'));
            } else if (left[i] == Left::Short) {
                put(folder.file(partials[i]), fresh[i].substr(0, 3));
            }
        }
        put(folder.file("TEVCOMMIT.txt"), record);
        ASSERT_TRUE(HistoryLock::take(folder.path(), LockMode::Shared).held());
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(
                contentOf(folder.file(names[i])),
                c.finished ? fresh[i] : (left[i] == Left::Renamed ? fresh[i] : "old " + names[i]));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2);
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
