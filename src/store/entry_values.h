#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tevora {

// The characters of a UTF-8 text. A byte that does not begin a well-formed sequence counts as one
// character of its own, so every byte belongs to exactly one character.
std::u32string entryCharacters(std::string_view utf8);

// The value of an entry character: 0..9 for the ASCII digits, 0 for anything else.
int16_t characterValue(char32_t c);

// The digits and column codes an entry box text stands for, highest place first. Positions beyond
// the end of the text, and characters that are not ASCII digits, give digit 0 and code 0.
template <std::size_t N>
struct EntryValues {
    std::array<int16_t, N> digits{};
    std::array<int16_t, N> codes{};

    bool operator==(const EntryValues&) const = default;
};

EntryValues<3> n3EntryValues(std::string_view text);
EntryValues<4> n4EntryValues(std::string_view text);

}  // namespace tevora
