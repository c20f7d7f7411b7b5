/*
 * Checks which entries make registrationQuestion ask for confirmation, and the exact wording it
 * asks with. One history of 100 drawings is written to a temporary folder, and each row of the
 * table is put to the function through the same state, so rows differ only in what was entered. A
 * row without a question expects an empty result.
 */
#include "registration/registration_question.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

TEST(RegistrationQuestion, AsksBeforeAGapOrAReplacementOnly) {
    struct Case {
        const char* name;
        const char* kai;
        const char* n3;
        const char* n4;
        const char* question;  // nullptr: nothing to ask
    };
    // Drawing 50 of 100 holds 123 4567; drawing 60 is missing.
    const Case cases[] = {
        {"gap of four", "105", "123", "4567", "第101〜104回が未登録です。第105回を登録しますか？"},
        {"gap of one", "102", "123", "4567", "第101回が未登録です。第102回を登録しますか？"},
        {"the drawing after the last", "101", "123", "4567", nullptr},
        {"other numbers", "50", "124", "4567",
         "第50回の当選数字を 123 / 4567 から 124 / 4567 に置き換えますか？"},
        {"other N4 numbers", "50", "123", "4568",
         "第50回の当選数字を 123 / 4567 から 123 / 4568 に置き換えますか？"},
        {"the same numbers", "50", "123", "4567", nullptr},
        {"a missing drawing", "60", "999", "9999", nullptr},
        {"a refused entry", "105", "12", "4567", nullptr},
        {"a refused drawing box", "10001", "123", "4567", nullptr},
    };
    test::TempFolder folder;
    std::vector<DrawRecord> records = test::historyFrom(test::sampleDrawings(100));
    records[49] = test::historyFrom({"123 4567"})[0];
    // A default record at index 59 makes drawing 60 missing although later drawings exist. Filling
    // such a hole replaces no numbers and skips no drawing, so its row expects no question.
    records[59] = DrawRecord{};
    test::writeHistory(folder.path(), records);
    auto state = std::make_unique<AppState>();
    state->dataFolder = folder.path();
    for (const Case& c : cases) {
        const std::optional<Notice> asked =
            registrationQuestion(*state, RegistrationInput{c.kai, c.n3, c.n4, {}, {}});
        if (c.question == nullptr) {
            EXPECT_FALSE(asked) << c.name;
        } else {
            EXPECT_EQ(asked, (Notice{NoticeIcon::None, "確認", c.question})) << c.name;
        }
    }
}

}  // namespace
}  // namespace tevora
