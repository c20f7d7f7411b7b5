/*
 * Exercises how drawing history is kept on disk as 73-byte records, with drawing n in slot n. A
 * typical test takes a HistoryLock on a temporary folder, opens a HistoryFile with it, writes
 * records and then syncs, comparing the file's bytes at the steps between. Reading needs no lock
 * argument, while writing needs one held exclusively. Written records stay with the HistoryFile
 * until sync replaces the file. Entry counts of the folder show whether a lock, a partial file or
 * an undo left something behind.
 */
#include "store/data_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/data_file_writer.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

namespace fs = std::filesystem;

// Counts direct children only. A default-constructed iterator is the end, and a link counts as one
// entry wherever it leads.
int entries(const fs::path& folder) {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(HistoryFile, AMissingFileReadsEmptyAndNothingCreatesIt) {
    test::TempFolder folder;
    {
        const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Exclusive);
        ASSERT_TRUE(lock.held());
        HistoryFile file(folder.path(), OpenMode::Read);
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.recordCount(), 0);
        // Starts as a filled record, so the comparison below shows that reading past the end
        // really clears it instead of leaving it untouched.
        DrawRecord r = test::historyFrom({"123 4567"})[0];
        EXPECT_TRUE(file.read(1, r));
        EXPECT_EQ(r, DrawRecord{});
        HistoryFile writer(folder.path(), lock);
        EXPECT_TRUE(writer.isOpen());
        EXPECT_TRUE(writer.sync()) << "nothing written, nothing to replace";
    }
    // Counted after the lock and both file objects are gone, so neither locking, opening nor an
    // empty sync may leave an entry.
    EXPECT_EQ(entries(folder.path()), 0);
}

TEST(HistoryFile, AWriteReachesTheFileOnlyWithItsSyncAndOnlyUnderTheWriterLock) {
    test::TempFolder folder;
    const auto records = test::historyFrom({"123 4567", "890 1234"});
    test::writeHistory(folder.path(), {records[0]});
    const auto before = test::readBytes(folder.file("TEVORA.dat"));
    {
        const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Exclusive);
        HistoryFile file(folder.path(), lock);
        ASSERT_TRUE(file.write(2, records[1]));
        EXPECT_EQ(file.recordCount(), 2);
        DrawRecord second;
        // The same object already sees its pending record, although the file on disk still has its
        // old bytes.
        EXPECT_TRUE(file.read(2, second));
        EXPECT_EQ(second, records[1]);
        EXPECT_EQ(test::readBytes(folder.file("TEVORA.dat")), before);
    }
    EXPECT_EQ(test::readBytes(folder.file("TEVORA.dat")), before) << "never synced";

    // A lock held shared, or not held, opens nothing for writing.
    const HistoryLock shared = HistoryLock::take(folder.path(), LockMode::Shared);
    // A default-constructed lock holds nothing, and must be refused just like the shared one.
    const HistoryLock none;
    for (const HistoryLock* lock : {&shared, &none}) {
        HistoryFile file(folder.path(), *lock);
        // Opening fails without throwing, and later calls on the closed object must answer false.
        EXPECT_FALSE(file.isOpen());
        EXPECT_FALSE(file.write(2, records[1]));
        EXPECT_FALSE(file.sync());
    }
    EXPECT_EQ(test::readBytes(folder.file("TEVORA.dat")), before);
}

TEST(HistoryFile, PartialTailIsNotCountedAndIsOverwrittenByTheNextRecord) {
    test::TempFolder folder;
    const auto records = test::historyFrom({"123 4567", "890 1234"});
    test::writeHistory(folder.path(), {records[0]});
    auto bytes = test::readBytes(folder.file("TEVORA.dat"));
    // One whole record plus 40 stray bytes makes 113, and 113 / 73 leaves one counted record. The
    // filler is not zero, so any of it that leaked into a read would show.
    bytes.resize(73 + 40, 0xAB);
    test::writeBytes(folder.file("TEVORA.dat"), bytes);
    {
        // No sync is called here, yet the file is read back below, so this helper must have the
        // record on disk by the time the block ends.
        test::HistoryWriter file(folder.path());
        EXPECT_EQ(file.recordCount(), 1);
        DrawRecord tail;
        EXPECT_TRUE(file.read(2, tail));
        EXPECT_EQ(tail, DrawRecord{});
        EXPECT_TRUE(file.write(2, records[1]));
    }
    HistoryFile file(folder.path(), OpenMode::Read);
    EXPECT_EQ(file.recordCount(), 2);
    DrawRecord second;
    EXPECT_TRUE(file.read(2, second));
    EXPECT_EQ(second, records[1]);
    // Two records of 73. Appending after the stray bytes would have given 113 + 73 = 186 instead.
    EXPECT_EQ(test::readBytes(folder.file("TEVORA.dat")).size(), 146u);
}

TEST(HistoryFile, WritingBeyondTheEndFillsTheGapWithZeroRecords) {
    test::TempFolder folder;
    const auto records = test::historyFrom({"123 4567"});
    {
        test::HistoryWriter file(folder.path());
        EXPECT_TRUE(file.write(5, records[0]));
    }
    const auto bytes = test::readBytes(folder.file("TEVORA.dat"));
    // Slot n starts at (n - 1) * 73, so record 5 begins at byte 292 and the file ends at 365.
    ASSERT_EQ(bytes.size(), 5u * 73);
    for (std::size_t i = 0; i < 4 * 73; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
}

TEST(HistoryFile, PutBackUndoesAWriteAlreadyOnDisk) {
    test::TempFolder folder;
    const auto records = test::historyFrom({"123 4567", "890 1234"});
    test::writeHistory(folder.path(), {records[0]});
    const auto before = test::readBytes(folder.file("TEVORA.dat"));
    const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Exclusive);
    HistoryFile file(folder.path(), lock);
    WriteUndo undo;
    // Two records written from slot 1 cover slots 1 and 2: the first replaces an existing record,
    // the second lengthens the file. The undo has to remember both the old content and the old
    // length.
    ASSERT_TRUE(file.write(1, records, &undo));
    ASSERT_TRUE(file.sync());
    EXPECT_EQ(test::readBytes(folder.file("TEVORA.dat")).size(), 146u);
    // No sync follows, so putBack must reach the disk itself and also shrink the file from 146
    // bytes back to 73.
    EXPECT_TRUE(file.putBack(undo));
    EXPECT_EQ(test::readBytes(folder.file("TEVORA.dat")), before);
    EXPECT_EQ(entries(folder.path()), 1);
}

TEST(HistoryFile, RefusesDrawingNumbersWithoutASlot) {
    test::TempFolder folder;
    test::HistoryWriter file(folder.path());
    const DrawRecord r;
    // Slots run from 1 to 10000, so both neighbours of that range are tried along with its upper
    // end.
    EXPECT_FALSE(file.write(0, r));
    EXPECT_FALSE(file.write(10001, r));
    EXPECT_TRUE(file.write(10000, r));
    // The count follows the highest slot written, not the number of writes: a single record in
    // slot 10000 gives 10000.
    EXPECT_EQ(file.recordCount(), 10000);
}

TEST(HistoryFile, FindsTheFileUnderAnotherLetterCase) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom({"123 4567"}));
    fs::rename(folder.file("TEVORA.dat"), folder.file("Tevora.dat"));
    HistoryFile file(folder.path(), OpenMode::Read);
    EXPECT_EQ(file.recordCount(), 1);
    // The path must carry the name as it stands on disk, not the usual spelling.
    EXPECT_EQ(file.path().filename(), "Tevora.dat");
}

TEST(HistoryFile, AFolderThatMayNotBeWrittenFailsTheSyncAndStaysAsItWas) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    test::TempFolder folder;
    // The folder can still be listed and entered, but no file can be created in it.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Exclusive);
        // Locking must work without creating anything, otherwise it would already fail in this
        // folder.
        ASSERT_TRUE(lock.held());
        HistoryFile file(folder.path(), lock);
        ASSERT_TRUE(file.isOpen());
        // Accepted because the record is merely pending. The missing permission shows at the sync,
        // which has to create a file.
        EXPECT_TRUE(file.write(1, test::historyFrom({"123 4567"})[0]));
        EXPECT_FALSE(file.sync());
    }
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(entries(folder.path()), 0);
}

// What may stand in a data file's place: only a regular file, directly or through a link, is
// read; only one in the folder is written, and a link stays a link.
TEST(HistoryFile, ALinkIsFollowedOnlyToARegularFile) {
    test::TempFolder folder;
    test::TempFolder elsewhere;
    const auto records = test::historyFrom({"123 4567", "890 1234"});
    test::writeHistory(elsewhere.path(), {records[0]});
    fs::create_directory(elsewhere.file("folder"));
    // Opening a pipe for reading normally waits for a writer, so a plain open before checking the
    // file type would hang here.
    ASSERT_EQ(::mkfifo(elsewhere.file("pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        fs::path target;  // of the link; empty: the thing stands in the folder itself
        // Tested only for null. Any text makes the loop create a folder at the data path instead
        // of a link.
        const char* inPlace;
        // Part of the expected failure text. Null marks the case that must succeed.
        const char* says;
    } cases[] = {
        {"link to a regular file", elsewhere.file("TEVORA.dat"), nullptr, nullptr},
        {"link to nowhere", elsewhere.file("none") / "TEVORA.dat", nullptr, "リンク"},
        {"link to /dev/null", "/dev/null", nullptr, "通常のファイルではない"},
        {"link to a folder", elsewhere.file("folder"), nullptr, "通常のファイルではない"},
        {"link to a pipe", elsewhere.file("pipe"), nullptr, "通常のファイルではない"},
        {"a folder", {}, "folder", "通常のファイルではない"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = folder.file("TEVORA.dat");
        // Removes a link itself and not what it leads to, so the targets survive from one case to
        // the next.
        fs::remove_all(data);
        if (c.inPlace != nullptr) {
            fs::create_directory(data);
        } else {
            fs::create_symlink(c.target, data);
        }
        const bool regular = c.says == nullptr;
        {
            // The block ends the shared lock before the exclusive one is asked for below.
            const HistoryLock reader = HistoryLock::take(folder.path(), LockMode::Shared);
            EXPECT_EQ(reader.held(), regular);
            HistoryFile file(folder.path(), OpenMode::Read);
            EXPECT_EQ(file.isOpen(), regular);
            EXPECT_EQ(file.recordCount(), regular ? 1 : 0);
        }
        const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Exclusive);
        EXPECT_EQ(lock.held(), regular);
        if (!regular) {
            ASSERT_TRUE(lock.failure());
            // The message must name the path inside the folder, which is the link and not its
            // target.
            EXPECT_NE(lock.failure()->text.find(data.string()), std::string::npos);
            EXPECT_NE(lock.failure()->text.find(c.says), std::string::npos) << lock.failure()->text;
            EXPECT_FALSE(fs::exists(elsewhere.file("none"))) << "nothing is created";
            continue;
        }
        // Read through, but never written: the file it leads to is outside the folder.
        HistoryFile file(folder.path(), lock);
        // The write is accepted and the refusal comes at the sync, so a caller that ignores the
        // sync's result would take the record for saved.
        ASSERT_TRUE(file.write(2, records[1]));
        EXPECT_FALSE(file.sync());
        EXPECT_NE(fileWriteFailure(data).text.find("フォルダーの外"), std::string::npos);
        EXPECT_EQ(test::readBytes(elsewhere.file("TEVORA.dat")).size(), 73u);
        EXPECT_EQ(entries(folder.path()), 1);
        // The three are the data file, the folder and the pipe set up at the start.
        EXPECT_EQ(entries(elsewhere.path()), 3) << "no partial file is left beside the target";
    }
    // A link inside the folder is followed to its file, which is replaced where it stands.
    fs::remove(folder.file("TEVORA.dat"));
    test::writeBytes(folder.file("real.dat"), test::readBytes(elsewhere.file("TEVORA.dat")));
    // A relative target is resolved from the folder holding the link, not from the working
    // directory.
    fs::create_symlink("real.dat", folder.file("TEVORA.dat"));
    const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Exclusive);
    HistoryFile file(folder.path(), lock);
    ASSERT_TRUE(file.write(2, records[1]));
    ASSERT_TRUE(file.sync());
    // Renaming a new file onto the link's own path would have turned the link into a regular file.
    EXPECT_TRUE(fs::is_symlink(folder.file("TEVORA.dat")));
    EXPECT_EQ(test::readBytes(folder.file("real.dat")).size(), 146u);
    EXPECT_EQ(entries(folder.path()), 2) << "no partial file is left beside the target";
}

}  // namespace
}  // namespace tevora
