#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tevora {

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Cp932 };

// One way of reading a whole text input as UTF-8.
struct DecodedText {
    std::string text;  // UTF-8; a byte that is no character becomes U+FFFD
    TextEncoding encoding = TextEncoding::Utf8;
    std::size_t bomBytes = 0;
    int badLine = 0;  // the first line (from 1) this reading cannot decode; 0 when none
    // Set when the input cannot be read at all; then text is empty.
    std::optional<std::string> failure;
};

// The readings of a whole input worth trying, the likelier first. A BOM tells UTF-8 or UTF-16
// (LE or BE) and well-formed UTF-8 throughout is UTF-8: one reading. Otherwise CP932 and UTF-8
// both, the one that decodes all of it or reads further first; the caller keeps the reading whose
// content makes sense. Bytes that look like UTF-16 without a BOM give one failed reading.
std::vector<DecodedText> decodeText(std::string_view bytes);

// The first line (from 1) of bytes, as the encoding splits it, whose bytes without the line end
// (CR, LF or CRLF) number more than limit; 0 when there is none.
int firstLineLongerThan(std::string_view bytes, TextEncoding encoding, std::size_t limit);

// The UTF-8 of bytes in the encoding from (unit: 1 for CP932, 2 for UTF-16); what is no
// character becomes U+FFFD.
std::string decodeLenient(std::string_view bytes, const char* from, std::size_t unit);

// The bytes converted by iconv from one encoding to another; empty when a character has no place
// in the target or the system lacks the converter.
std::optional<std::string> convertText(std::string_view bytes, const char* from, const char* to);

// The UTF-8 text of CP932 bytes; a byte that is no character becomes U+FFFD.
std::string decodeCp932(std::string_view bytes);

// True when the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);

// Encodings of an exported CSV. UTF-8 with BOM is what Japanese spreadsheets open correctly.
enum class CsvEncoding { Utf8Bom, Cp932, Utf8 };

struct CsvEncodingName {
    CsvEncoding encoding;
    std::string_view name;  // as given to --encoding
};
std::span<const CsvEncodingName> csvEncodingNames();
std::optional<CsvEncoding> csvEncodingNamed(std::string_view name);

// The UTF-8 text in the encoding; empty when a character has no place in it.
std::optional<std::string> encodeCsv(std::string_view utf8, CsvEncoding encoding);

}  // namespace tevora
