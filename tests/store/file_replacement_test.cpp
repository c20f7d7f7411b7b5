/*
 * Tests replacing a file as a whole. FileReplacement settles at construction whether the target
 * can be replaced and says so through failure(). The new content then goes into a partial file, by
 * write() or through partialPath(), and takes the target's place with commit(). Destroying the
 * object without a commit removes the partial file and leaves the target as it was.
 */
#include "store/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace tevora {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, the same as an empty file, so tests that care
// about existence ask for it separately.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// bytes can be read back at once.
void put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

int entries(const fs::path& folder) {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(FileReplacement, ReplacesOnlyOnCommitAndKeepsModeAndLinks) {
    test::TempFolder folder;
    const fs::path target = folder.file("out.pdf");
    put(target, "old");
    // Mode 0640 has to be carried over from the old file to the new one, which would otherwise get
    // the mode it was created with.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("out.pdf", folder.file("link.pdf"));
    {
        FileReplacement file(folder.file("link.pdf"));
        ASSERT_EQ(file.failure(), FileReplacement::Failure::None);
        // The link is resolved first, so the replacement lands on out.pdf. Working on the link's
        // own name would turn the link into a regular file.
        EXPECT_EQ(file.target(), fs::canonical(target));
        put(file.partialPath(), "new");
        EXPECT_EQ(contentOf(target), "old") << "nothing changes before the commit";
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_TRUE(fs::is_symlink(folder.file("link.pdf")));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(folder.path()), 2);

    {
        FileReplacement abandoned(target);
        put(abandoned.partialPath(), "half");
    }
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(entries(folder.path()), 2) << "an uncommitted partial file is removed";
}

TEST(FileReplacement, RefusesWhatIsNoRegularFileAndFailsWithoutAFolder) {
    test::TempFolder folder;
    fs::create_directory(folder.file("folder"));
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    fs::create_symlink("nowhere", folder.file("dangling"));
    put(folder.file("plain"), "x");
    const struct {
        const char* name;
        fs::path target;
        FileReplacement::Failure failure;
    } cases[] = {
        {"folder", folder.file("folder"), FileReplacement::Failure::NotARegularFile},
        {"pipe", folder.file("pipe"), FileReplacement::Failure::NotARegularFile},
        {"device", "/dev/null", FileReplacement::Failure::NotARegularFile},
        {"dangling link", folder.file("dangling"), FileReplacement::Failure::NotARegularFile},
        {"parent is a file", folder.file("plain") / "out.pdf",
         FileReplacement::Failure::CannotCreate},
        {"no parent", folder.file("none") / "out.pdf", FileReplacement::Failure::CannotCreate},
    };
    // After a failed construction commit() may still be called; it returns false and changes
    // nothing.
    for (const auto& c : cases) {
        FileReplacement file(c.target);
        EXPECT_EQ(file.failure(), c.failure) << c.name;
        EXPECT_FALSE(file.commit()) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(folder.file("folder")));
    EXPECT_TRUE(fs::is_fifo(folder.file("pipe")));
    // Matters when the test runs as root, who would be allowed to put a regular file in the
    // device's place.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // The four are the folder, the pipe, the link and the plain file, so no refused target left a
    // partial file.
    EXPECT_EQ(entries(folder.path()), 4);
}

TEST(FileReplacement, NamesOfEveryLengthAndNoLeftoverOfAKilledWriter) {
    test::TempFolder folder;
    // The longest names a folder takes, in ASCII and in three-byte characters.
    std::string kana;
    // Stops at 249 bytes, 83 characters of three bytes, because one more would pass 250.
    while (kana.size() + 3 <= 250) {
        kana += "予";
    }
    // A partial file can't simply add its suffix to such names: the 25 bytes of
    // ".tevora-0123456789ab.part" would make 280 out of 255, more than a file name may have. The
    // partial name therefore has to be shortened.
    for (const std::string& name : {std::string(255, 'a'), std::string(244, 'b') + ".csv", kana}) {
        FileReplacement file(folder.file(name));
        ASSERT_EQ(file.failure(), FileReplacement::Failure::None) << name.size();
        const std::string text = "x";
        ASSERT_TRUE(file.write({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
        EXPECT_TRUE(file.commit()) << name.size();
        EXPECT_EQ(contentOf(folder.file(name)), "x");
    }
    EXPECT_EQ(entries(folder.path()), 3);

    // A partial file whose writer is gone holds no lock and goes with the next replacement;
    // one whose writer still writes it stays, as does a file that only looks alike.
    const fs::path gone = folder.file("out.csv.tevora-0123456789ab.part");
    const fs::path busy = folder.file("out.csv.tevora-ba9876543210.part");
    const fs::path alike = folder.file("out.csv.123456.part");
    put(gone, "half");
    put(busy, "half");
    put(alike, "mine");
    const int holder = ::open(busy.c_str(), O_RDONLY);
    // flock belongs to the open file and not to the process, so this lock also stands against the
    // replacement below, though both run in one process.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    {
        // A replacement under a different name still clears the folder of partial files left by
        // others. Nothing is written to it, and the commit succeeds all the same.
        FileReplacement file(folder.file("other.csv"));
        EXPECT_TRUE(file.commit());
    }
    ::close(holder);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(busy));
    EXPECT_TRUE(fs::exists(alike));
}

}  // namespace
}  // namespace tevora
