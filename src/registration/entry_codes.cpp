/*
 * Follows each change of the N3 or N4 entry text: a single parse gives both the digits, which
 * replace those in AppState, and the codes, which are returned as decimal texts in the order the
 * parse gives them.
 */
#include "registration/entry_codes.h"

#include "store/numbers.h"

namespace tevora {

namespace {

template <std::size_t N>
std::array<std::string, N> codeTexts(const std::array<int16_t, N>& codes) {
    std::array<std::string, N> texts;
    for (std::size_t i = 0; i < N; ++i) {
        texts[i] = decimalText(codes[i]);
    }
    return texts;
}

}  // namespace

std::array<std::string, 3> changeN3Entry(AppState& state, std::string_view text) {
    const EntryValues<3> values = n3EntryValues(text);
    state.entryN3Digit = values.digits;
    return codeTexts(values.codes);
}

std::array<std::string, 4> changeN4Entry(AppState& state, std::string_view text) {
    const EntryValues<4> values = n4EntryValues(text);
    state.entryN4Digit = values.digits;
    return codeTexts(values.codes);
}

}  // namespace tevora
