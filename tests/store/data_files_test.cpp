#include "store/data_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

TEST(HistoryFile, MissingFileIsCreatedEmptyAndReadsZeros) {
    test::TempFolder folder;
    HistoryFile file(folder.path(), OpenMode::Read);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.recordCount(), 0);
    DrawRecord r = test::historyFrom({"123 4567"})[0];
    EXPECT_TRUE(file.read(1, r));
    EXPECT_EQ(r, DrawRecord{});
    EXPECT_TRUE(std::filesystem::exists(folder.file("TEVORA.dat")));
}

TEST(HistoryFile, PartialTailIsNotCountedAndIsOverwrittenByTheNextRecord) {
    test::TempFolder folder;
    const auto records = test::historyFrom({"123 4567", "890 1234"});
    test::writeHistory(folder.path(), {records[0]});
    auto bytes = test::readBytes(folder.file("TEVORA.dat"));
    bytes.resize(73 + 40, 0xAB);
    test::writeBytes(folder.file("TEVORA.dat"), bytes);
    {
        HistoryFile file(folder.path(), OpenMode::ReadWrite);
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
    EXPECT_EQ(test::readBytes(folder.file("TEVORA.dat")).size(), 146u);
}

TEST(HistoryFile, WritingBeyondTheEndFillsTheGapWithZeroRecords) {
    test::TempFolder folder;
    const auto records = test::historyFrom({"123 4567"});
    {
        HistoryFile file(folder.path(), OpenMode::ReadWrite);
        EXPECT_TRUE(file.write(5, records[0]));
    }
    const auto bytes = test::readBytes(folder.file("TEVORA.dat"));
    ASSERT_EQ(bytes.size(), 5u * 73);
    for (std::size_t i = 0; i < 4 * 73; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
}

TEST(HistoryFile, RefusesDrawingNumbersWithoutASlot) {
    test::TempFolder folder;
    HistoryFile file(folder.path(), OpenMode::ReadWrite);
    const DrawRecord r;
    EXPECT_FALSE(file.write(0, r));
    EXPECT_FALSE(file.write(10001, r));
    EXPECT_TRUE(file.write(10000, r));
    EXPECT_EQ(file.recordCount(), 10000);
}

TEST(HistoryFile, FindsTheFileUnderAnotherLetterCase) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom({"123 4567"}));
    std::filesystem::rename(folder.file("TEVORA.dat"), folder.file("Tevora.dat"));
    HistoryFile file(folder.path(), OpenMode::Read);
    EXPECT_EQ(file.recordCount(), 1);
    EXPECT_EQ(file.path().filename(), "Tevora.dat");
}

TEST(HistoryFile, UnwritableFolderFailsToOpenInsteadOfCrashing) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    test::TempFolder folder;
    std::filesystem::permissions(
        folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    HistoryFile file(folder.path(), OpenMode::Read);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.recordCount(), 0);
    DrawRecord r;
    EXPECT_FALSE(file.read(1, r));
    EXPECT_NE(fileOpenFailure(file.path()).text.find("TEVORA.dat"), std::string::npos);
}

TEST(HistoryFile, ADirectoryInPlaceOfTheFileFailsToOpen) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder.file("TEVORA.dat"));
    HistoryFile file(folder.path(), OpenMode::ReadWrite);
    EXPECT_FALSE(file.isOpen());
}

}  // namespace
}  // namespace tevora
