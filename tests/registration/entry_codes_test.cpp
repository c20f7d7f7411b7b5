/*
 * Checks how the text of an entry box becomes digits and column codes. The text is split into
 * characters; one that is not a half-width digit counts as 0 but keeps its position, missing
 * positions are 0, and the code is taken from the digit and its place. The Change functions also
 * keep the digits in the state and hand the codes back as texts.
 */
#include "registration/entry_codes.h"

#include <gtest/gtest.h>

#include <memory>

namespace tevora {
namespace {

TEST(EntryCodes, N3DigitsAndCodesFollowTheText) {
    struct Case {
        const char* name;
        const char* text;
        EntryValues<3> expected;
    };
    // Digits come first, codes second. A full-width digit is three bytes in UTF-8 yet fills one
    // position. The literal is split after \xff because the escape would otherwise take in the 2
    // and 3 as hex digits.
    const Case cases[] = {
        {"digits", "505", {{5, 0, 5}, {5, 0, 5}}},
        {"hundreds and tens codes", "123", {{1, 2, 3}, {9, 4, 3}}},
        {"zeros", "000", {{0, 0, 0}, {0, 0, 0}}},
        {"empty", "", {{0, 0, 0}, {0, 0, 0}}},
        {"short text leaves the rest 0", "12", {{1, 2, 0}, {9, 4, 0}}},
        {"unregistered stars", "***", {{0, 0, 0}, {0, 0, 0}}},
        {"a letter counts 0", "1a3", {{1, 0, 3}, {9, 0, 3}}},
        {"full-width digits count 0", "１２３", {{0, 0, 0}, {0, 0, 0}}},
        {"a full-width digit takes one position", "１23", {{0, 2, 3}, {0, 4, 3}}},
        {"a stray byte takes one position",
         "\xff"
         "23",
         {{0, 2, 3}, {0, 4, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(n3EntryValues(c.text), c.expected) << c.name;
    }
}

TEST(EntryCodes, N4DigitsAndCodesFollowTheText) {
    struct Case {
        const char* name;
        const char* text;
        EntryValues<4> expected;
    };
    // The same digit gets a different code by place, as 9999 gives 7, 1, 3 and 9; the last place
    // keeps its digit.
    const Case cases[] = {
        {"digits", "1234", {{1, 2, 3, 4}, {3, 8, 1, 4}}},
        {"all places", "9999", {{9, 9, 9, 9}, {7, 1, 3, 9}}},
        {"unregistered stars", "****", {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"a space counts 0", "45 7", {{4, 5, 0, 7}, {2, 5, 0, 7}}},
        {"three digits", "456", {{4, 5, 6, 0}, {2, 5, 2, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(n4EntryValues(c.text), c.expected) << c.name;
    }
}

TEST(EntryCodes, ChangeKeepsTheEntryDigitsAndGivesTheCodeTexts) {
    auto state = std::make_unique<AppState>();
    EXPECT_EQ(changeN3Entry(*state, "123"), (std::array<std::string, 3>{"9", "4", "3"}));
    EXPECT_EQ(state->entryN3Digit, (std::array<int16_t, 3>{1, 2, 3}));
    EXPECT_EQ(changeN4Entry(*state, "1234"), (std::array<std::string, 4>{"3", "8", "1", "4"}));
    EXPECT_EQ(state->entryN4Digit, (std::array<int16_t, 4>{1, 2, 3, 4}));

    // An emptied box must clear the kept digits, or 1, 2, 3 would remain in the state.
    changeN3Entry(*state, "");
    EXPECT_EQ(state->entryN3Digit, (std::array<int16_t, 3>{0, 0, 0}));
}

TEST(EntryCodes, CharactersAreCountedNotBytes) {
    EXPECT_EQ(entryCharacters("１２３").size(), 3u);
    EXPECT_EQ(entryCharacters("1a").size(), 2u);
    // A cut-off sequence: every byte is a character of its own.
    EXPECT_EQ(entryCharacters("\xe3\x81").size(), 2u);
}

}  // namespace
}  // namespace tevora
