#include "exchange/folder_check.h"

#include <gtest/gtest.h>

#include <string>

#include "store/draw_facts.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"
#include "tickets/ticket_log_check.h"

namespace tevora {
namespace {

void writeText(const std::filesystem::path& file, const std::string& text) {
    test::writeBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

// A file beside the history that gives nothing is named, so that a copy of a folder never brings
// it in over the player's own; one with a bad line among good ones is only reported.
TEST(FolderCheck, NamesTheFilesBesideTheHistoryThatGiveNothing) {
    DrawFacts dated;
    dated.at(1).date = 20260105;
    const std::string facts = drawFactsText(dated);
    const struct {
        const char* name;
        std::string text;
        bool unusable;
    } cases[] = {
        {"TEVFACT.csv", "これは抽選日の表ではありません\n", true},
        {"TEVFACT.csv", facts + "2,x\n", false},
        {"TEVTICKET.txt", "これは購入記録ではありません\n", true},
        {"TEVMARK.txt", "これは印ではありません\n", true},
    };
    for (const auto& c : cases) {
        test::TempFolder folder;
        test::writeHistory(folder.path(), test::historyFrom({"123 4567", "234 5678"}));
        writeText(folder.file(c.name), c.text);
        const FolderCheck check = checkFolderWithTicketLog(folder.path());
        ASSERT_FALSE(check.failure) << c.name;
        ASSERT_EQ(check.unusableFiles.size(), c.unusable ? 1u : 0u) << c.name << ": " << c.text;
        if (c.unusable) {
            EXPECT_EQ(check.unusableFiles[0].first, c.name);
            EXPECT_NE(check.unusableFiles[0].second.find("1行目"), std::string::npos)
                << check.unusableFiles[0].second;
        }
    }
}

}  // namespace
}  // namespace tevora
