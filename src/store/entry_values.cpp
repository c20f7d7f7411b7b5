/*
 * Turns the text of an entry box into digits and column codes. The UTF-8 text is first split into
 * characters, so a multi-byte character takes up one position rather than several. Each position
 * then gets a digit, and its code is looked up from that digit and the place with the same index.
 */
#include "store/entry_values.h"

#include "store/column_code.h"

namespace tevora {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

template <std::size_t N>
EntryValues<N> entryValues(std::string_view text, const Place (&places)[N]) {
    const std::u32string chars = entryCharacters(text);
    EntryValues<N> values;
    for (std::size_t i = 0; i < N; ++i) {
        values.digits[i] = i < chars.size() ? characterValue(chars[i]) : int16_t{0};
        values.codes[i] = columnCode(places[i], values.digits[i]);
    }
    return values;
}

}  // namespace

std::u32string entryCharacters(std::string_view utf8) {
    std::u32string chars;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        char32_t value = lead;
        // Bytes outside these lead ranges stay single characters with their own value; those from
        // 0x80 up lie beyond the ASCII digits and so count as 0.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        }
        // Checked first so that the loop never reads past the end of a cut-off sequence.
        bool wellFormed = i + length <= utf8.size();
        for (std::size_t j = 1; wellFormed && j < length; ++j) {
            const auto b = static_cast<unsigned char>(utf8[i + j]);
            wellFormed = isContinuation(b);
            value = (value << 6) | (b & 0x3F);
        }
        // Only the lead byte is used up, so what follows is tried afresh: the bytes E3 31 give
        // U+FFFD and then the digit 1.
        if (!wellFormed) {
            // A stray byte: a character that is no digit.
            length = 1;
            value = 0xFFFD;
        }
        chars.push_back(value);
        i += length;
    }
    return chars;
}

int16_t characterValue(char32_t c) {
    return c >= U'0' && c <= U'9' ? static_cast<int16_t>(c - U'0') : int16_t{0};
}

EntryValues<3> n3EntryValues(std::string_view text) {
    return entryValues(text, kN3Places);
}

EntryValues<4> n4EntryValues(std::string_view text) {
    return entryValues(text, kN4Places);
}

}  // namespace tevora
