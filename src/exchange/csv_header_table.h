#pragma once

// The header names a history CSV may use and the titles of its columns: the reader, its messages
// and the help all read the one table behind these.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/history_csv.h"

namespace tevora::csv {

// A weak name gives way to another name of its column in the same header (a running "No" beside
// "回号").
struct HeaderEntry {
    CsvHeaderName name;
    bool weak = false;
};

inline constexpr std::size_t kColumns = 19;
inline constexpr std::size_t kFirstKind = static_cast<std::size_t>(CsvColumn::Straight);
inline constexpr std::size_t kFirstGamePayout = static_cast<std::size_t>(CsvColumn::N3Straight);

// Where each column stands in a line, by CsvColumn; empty for a column the file lacks.
using ColumnPlaces = std::array<std::optional<std::size_t>, kColumns>;

const char* columnTitle(CsvColumn column);
// The title with the accepted names, for messages: "回号（draw、回号、…）".
std::string columnWithNames(CsvColumn column);
const char* gameName(CsvColumn game);

// ASCII for the full-width forms of letters, digits and signs, a space for the ideographic one.
std::string narrowedWidth(std::string_view utf8);

// Header names compare as people write them: without ASCII case, spaces, underscores or hyphens,
// and without the width of letters, digits and signs.
std::string headerKey(std::string_view utf8);
// The entry whose name has this key; null when none has.
const HeaderEntry* headerEntry(std::string_view key);

}  // namespace tevora::csv
