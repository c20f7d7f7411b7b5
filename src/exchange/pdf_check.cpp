/*
 * Judges a PDF by its header and end marker, then follows the startxref offset back to the xref
 * table.
 */
#include "exchange/pdf_check.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace tevora {

bool isWholePdf(std::string_view bytes) {
    if (!bytes.starts_with("%PDF-")) {
        return false;
    }
    std::string_view tail(bytes);
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) {
        tail.remove_suffix(1);
    }
    if (!tail.ends_with("%%EOF")) {
        return false;
    }
    const std::size_t mark = tail.rfind("startxref");
    if (mark == std::string_view::npos) {
        return false;
    }
    std::string_view number = tail.substr(mark + 9);
    // from_chars skips no whitespace, so the line end after the keyword must go first.
    while (!number.empty() && (number.front() == '\n' || number.front() == '\r')) {
        number.remove_prefix(1);
    }
    std::size_t offset = 0;
    const std::from_chars_result read =
        std::from_chars(number.data(), number.data() + number.size(), offset);
    // Testing offset < mark first keeps substr from throwing on an offset beyond the end.
    return read.ec == std::errc() && offset < mark && bytes.substr(offset, 4) == "xref";
}

bool isWholePdfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit, not badbit; bytes is then empty and fails the header test.
    return !in.bad() && isWholePdf(bytes);
}

}  // namespace tevora
