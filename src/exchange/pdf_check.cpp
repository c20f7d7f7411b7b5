/*
 * Tells a complete PDF from a cut or shifted one without parsing the document itself. Both
 * functions want "%PDF-" at the start and "%%EOF" at the end, then follow the number after the
 * last "startxref" and want "xref" at that offset. isWholePdf works on bytes in memory, while
 * isWholePdfFile makes three small reads and so has to turn positions within its tail into file
 * positions.
 */
#include "exchange/pdf_check.h"

#include <algorithm>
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
    // Only trailing bytes were trimmed, so mark is also a position in bytes and can be compared
    // with offset.
    const std::size_t mark = tail.rfind("startxref");
    if (mark == std::string_view::npos) {
        return false;
    }
    std::string_view number = tail.substr(mark + 9);
    while (!number.empty() && (number.front() == '\n' || number.front() == '\r')) {
        number.remove_prefix(1);
    }
    std::size_t offset = 0;
    const std::from_chars_result read =
        std::from_chars(number.data(), number.data() + number.size(), offset);
    // The order matters: from_chars fails on a missing or overflowing number, and offset < mark
    // keeps substr within bytes, where it would otherwise throw.
    return read.ec == std::errc() && offset < mark && bytes.substr(offset, 4) == "xref";
}

bool isWholePdfFile(const std::filesystem::path& path) {
    // Its first bytes, its last ones and the four its end points at: a file of any size is
    // looked at without being read whole.
    constexpr std::streamoff kTail = 64 * 1024;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (!in || size < 5) {
        return false;
    }
    // A short or failed read gives an empty string, which matches neither "%PDF-" nor "xref". The
    // stream then stays failed, so later reads come back empty too.
    const auto readAt = [&](std::streamoff at, std::streamoff count) {
        std::string bytes(static_cast<std::size_t>(count), '\0');
        in.seekg(at);
        in.read(bytes.data(), count);
        return in ? bytes : std::string();
    };
    if (readAt(0, 5) != "%PDF-") {
        return false;
    }
    const std::streamoff tailStart = std::max<std::streamoff>(0, size - kTail);
    std::string_view tail;
    const std::string tailBytes = readAt(tailStart, size - tailStart);
    tail = tailBytes;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) {
        tail.remove_suffix(1);
    }
    const std::size_t mark = tail.rfind("startxref");
    if (!tail.ends_with("%%EOF") || mark == std::string_view::npos) {
        return false;
    }
    std::string_view number = tail.substr(mark + 9);
    while (!number.empty() && (number.front() == '\n' || number.front() == '\r')) {
        number.remove_prefix(1);
    }
    long long offset = 0;
    const std::from_chars_result read =
        std::from_chars(number.data(), number.data() + number.size(), offset);
    // The number counts from the start of the file but mark from tailStart. In a file of 100000
    // bytes the tail starts at 34464, so a mark of 65500 stands at 99964 and offset must lie below
    // that.
    return read.ec == std::errc() && offset >= 0 &&
           offset < tailStart + static_cast<std::streamoff>(mark) && readAt(offset, 4) == "xref";
}

}  // namespace tevora
