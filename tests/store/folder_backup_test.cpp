/*
 * Tests packing a folder's files into one block of bytes and restoring them from it. BackupFiles
 * holds an optional content per name in kBackupFileNames, so a missing file differs from an empty
 * one. backupFolder reads the folder and backupBytes packs contents already in memory.
 * restoreFolder refuses a damaged backup before it changes anything in the folder, and readBackup
 * gives the same kind of refusal without a folder.
 */
#include "store/folder_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace tevora {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A folder's five files, a history of two drawings and one prediction record, the rest text.
BackupFiles sampleFiles() {
    BackupFiles files;
    // The history and the predictions must be whole numbers of records, 73 and 59 bytes long, or
    // the restore refuses them.
    files[0] = std::vector<uint8_t>(2 * 73, 0x31);
    (*files[0])[5] = '\n';  // a line break inside a file is data, not framing
    files[1] = std::vector<uint8_t>(59, 0x07);
    files[2] = bytesOf("draw,date\n1,1994-10-07\n");
    // Present but empty, while slot 3 is never set and stands for a file the folder lacks. The
    // restore has to keep the two apart.
    files[4] = bytesOf("");
    return files;
}

TEST(FolderBackup, RestoresWhatItBackedUpByteForByte) {
    TempFolder from;
    const BackupFiles files = sampleFiles();
    for (std::size_t i = 0; i < kBackupFileNames.size(); ++i) {
        if (files[i]) {
            writeBytes(from.file(std::string(kBackupFileNames[i])), *files[i]);
        }
    }
    const BackupOutcome backup = backupFolder(from.path());
    ASSERT_FALSE(backup.failure);
    // Packing the same contents from memory gives identical bytes, so the folder's path plays no
    // part in them.
    EXPECT_EQ(backup.bytes, backupBytes(files));

    // Restored over other data: every file as backed up, and the one it lacks removed.
    TempFolder to;
    writeBytes(to.file("TEVORA.dat"), std::vector<uint8_t>(73, 0x32));
    writeBytes(to.file("TEVTICKET.txt"), bytesOf("old tickets\n"));
    // The result is a notice of refusal, so false means that the restore went through.
    ASSERT_FALSE(restoreFolder(to.path(), backup.bytes));
    for (std::size_t i = 0; i < kBackupFileNames.size(); ++i) {
        const std::filesystem::path path = to.file(std::string(kBackupFileNames[i]));
        SCOPED_TRACE(kBackupFileNames[i]);
        ASSERT_EQ(std::filesystem::exists(path), files[i].has_value());
        if (files[i]) {
            EXPECT_EQ(readBytes(path), *files[i]);
        }
    }
}

TEST(FolderBackup, RefusesWhatIsNoWholeBackupAndTouchesNothing) {
    const std::vector<uint8_t> good = backupBytes(sampleFiles());
    std::vector<uint8_t> flipped = good;
    // One bit changes while the length stays the same, so checking lengths alone would not catch
    // it.
    flipped[good.size() / 2] ^= 0x01;
    std::vector<uint8_t> longer = good;
    longer.push_back('x');
    BackupFiles noHistory = sampleFiles();
    noHistory[0].reset();
    BackupFiles oddPredictions = sampleFiles();
    // Leaves 58 bytes, one short of a record. The backup itself is packed correctly here, so the
    // refusal has to come from looking at the file's content.
    oddPredictions[1]->pop_back();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"another file", bytesOf("draw,n3,n4\n1,191,1149\n"), "バックアップではありません"},
        {"empty", {}, "バックアップではありません"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 10), "途中で切れている"},
        {"cut inside a file", std::vector<uint8_t>(good.begin(), good.begin() + 100),
         "途中で切れている"},
        {"a byte changed", flipped, "壊れています"},
        {"bytes after the end", longer, "途中で切れている"},
        {"no history", backupBytes(noHistory), "TEVORA.dat は当選数字の履歴ではありません"},
        {"predictions cut", backupBytes(oddPredictions), "TEVEXP.dat は予想の記録ではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // A history of one record with its own filler, so that even a partly applied restore would
        // show.
        const std::vector<uint8_t> before(73, 0x33);
        writeBytes(folder.file("TEVORA.dat"), before);
        const std::optional<Notice> refusal = restoreFolder(folder.path(), c.bytes);
        ASSERT_TRUE(refusal);
        EXPECT_NE(refusal->text.find(c.says), std::string::npos) << refusal->text;
        EXPECT_EQ(readBytes(folder.file("TEVORA.dat")), before);
        // The old history must remain the single entry, with no partial file beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// Cut at every byte, a backup is refused each time, and never read beyond what it holds.
TEST(FolderBackup, EveryShorterCopyIsRefused) {
    const std::vector<uint8_t> good = backupBytes(sampleFiles());
    // The whole backup is accepted first, so the refusals below come from the cut and not from the
    // sample.
    ASSERT_FALSE(readBackup(good).refusal);
    // Runs from zero bytes to one short of the full length, so cuts at the boundaries between
    // files are covered too.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_TRUE(readBackup(cut).refusal) << n;
    }
}

}  // namespace
}  // namespace tevora
