#include "exchange/text_decoder.h"

#include "exchange/text_iconv.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tevora {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isCp932Pair(char lead, char trail) {
    const auto l = static_cast<unsigned char>(lead);
    const auto t = static_cast<unsigned char>(trail);
    return ((l >= 0x81 && l <= 0x9F) || (l >= 0xE0 && l <= 0xFC)) && t >= 0x40 && t <= 0xFC &&
           t != 0x7F;
}

// Converts from in onto out until all of it is converted (true) or the converter stops at a byte
// it cannot take (false, with in at that byte).
bool convertUntilBad(iconv_t converter, char*& in, std::size_t& inLeft, std::string& out) {
    char buffer[4096];
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t done = runConverter(converter, &in, &inLeft, &to, &toLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (done != static_cast<std::size_t>(-1)) {
            return true;
        }
        if (error != E2BIG) {
            return false;
        }
    }
    return true;
}

// Converts the whole of pending to UTF-8 onto out. A byte that is no character becomes U+FFFD, and
// the conversion goes on after unit bytes; firstBad, when given, gets the offset in pending of the
// first such byte.
void convertAll(iconv_t converter, std::string& pending, std::size_t unit, std::string& out,
                std::optional<std::size_t>* firstBad = nullptr) {
    char* in = pending.data();
    std::size_t inLeft = pending.size();
    while (!convertUntilBad(converter, in, inLeft, out)) {
        if (firstBad != nullptr && !*firstBad) {
            *firstBad = static_cast<std::size_t>(in - pending.data());
        }
        out += kReplacement;
        std::size_t skip = inLeft < unit ? inLeft : unit;
        if (unit == 1 && inLeft >= 2 && isCp932Pair(in[0], in[1])) {
            skip = 2;  // an unassigned double-byte code is one character
        }
        in += skip;
        inLeft -= skip;
    }
}

// The offset of the first byte that does not start well-formed UTF-8, or none.
std::optional<std::size_t> firstNonUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII, most of any history file, eight bytes at a time.
        for (uint64_t word = 0; i + sizeof word <= bytes.size(); i += sizeof word) {
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080u) != 0) {
                break;
            }
        }
        if (i >= bytes.size()) {
            break;
        }
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        for (std::size_t j = 1; j < length; ++j) {
            if (i + j >= bytes.size()) {
                return i;
            }
            const auto b = static_cast<unsigned char>(bytes[i + j]);
            if (b < (j == 1 ? low : 0x80) || b > (j == 1 ? high : 0xBF)) {
                return i;
            }
        }
        i += length;
    }
    return std::nullopt;
}

// The line (from 1) of an offset in bytes of an ASCII-compatible encoding, where CR, LF and CRLF
// each end one line.
int lineAt(std::string_view bytes, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

// A text of digits and commas in UTF-16 has a zero in every other byte; in UTF-8 or CP932 a
// zero byte is no text at all.
bool looksLikeUtf16(std::string_view bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    std::array<std::size_t, 2> zeros{};
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        zeros[0] += bytes[i] == '\0' ? 1 : 0;
        zeros[1] += bytes[i + 1] == '\0' ? 1 : 0;
    }
    if (bytes.size() % 2 != 0) {
        zeros[0] += bytes.back() == '\0' ? 1 : 0;
    }
    // Zeros in one half only: a run of zero bytes is not text of any kind.
    const std::size_t half = bytes.size() / 2;
    const auto many = [half](std::size_t n) { return n * 2 >= half; };
    const auto few = [half](std::size_t n) { return n * 4 < half; };
    return (many(zeros[0]) && few(zeros[1])) || (many(zeros[1]) && few(zeros[0]));
}

struct Cp932Reading {
    std::string text;
    std::optional<std::size_t> firstBad;
    std::optional<std::string> failure;
};

Cp932Reading readCp932(std::string_view bytes) {
    Cp932Reading reading;
    const iconv_t cd = openConverter("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        reading.failure = "文字コード CP932 を読むための変換がこのシステムにありません。";
        return reading;
    }
    std::string pending(bytes);
    convertAll(cd, pending, 1, reading.text, &reading.firstBad);
    closeConverter(cd);
    return reading;
}

DecodedText readUtf16(std::string_view bytes, TextEncoding encoding) {
    DecodedText decoded;
    decoded.encoding = encoding;
    decoded.bomBytes = 2;
    const char* name = encoding == TextEncoding::Utf16Le ? "UTF-16LE" : "UTF-16BE";
    const iconv_t cd = openConverter("UTF-8", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        decoded.failure =
            std::string("文字コード ") + name + " を読むための変換がこのシステムにありません。";
        return decoded;
    }
    std::string pending(bytes.substr(2));
    convertAll(cd, pending, 2, decoded.text);
    closeConverter(cd);
    return decoded;
}

}  // namespace

std::vector<DecodedText> decodeText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) {
        return {readUtf16(bytes, TextEncoding::Utf16Le)};
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return {readUtf16(bytes, TextEncoding::Utf16Be)};
    }
    DecodedText utf8;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        // Marked as UTF-8, it is read as UTF-8 whatever it holds; each field is judged on its own,
        // but a header that is no UTF-8 is another encoding under the mark, not a wrong header.
        const std::string_view body = bytes.substr(3);
        if (const std::optional<std::size_t> bad = firstNonUtf8(body);
            bad && lineAt(body, *bad) == 1) {
            utf8.failure =
                "先頭に UTF-8 の印（BOM）がありますが、1行目が UTF-8 ではありません（Shift_JIS "
                "などで保存されたようです）。UTF-8 で保存し直すか、印を除いて下さい。";
            return {std::move(utf8)};
        }
        utf8.bomBytes = 3;
        utf8.text.assign(bytes.substr(3));
        return {std::move(utf8)};
    }
    if (looksLikeUtf16(bytes)) {
        utf8.failure =
            "UTF-16 のファイルのようですが、先頭に BOM（バイト順マーク）がありません。UTF-16 は "
            "BOM 付きのものだけを読みます。UTF-8 か BOM 付きの UTF-16 で保存し直して下さい。";
        return {std::move(utf8)};
    }
    const std::optional<std::size_t> badUtf8 = firstNonUtf8(bytes);
    if (!badUtf8) {
        utf8.text.assign(bytes);
        return {std::move(utf8)};
    }
    Cp932Reading cp932 = readCp932(bytes);
    if (cp932.failure) {
        utf8.failure = std::move(cp932.failure);
        return {std::move(utf8)};
    }
    DecodedText shiftJis;
    shiftJis.encoding = TextEncoding::Cp932;
    shiftJis.text = std::move(cp932.text);
    shiftJis.badLine = cp932.firstBad ? lineAt(bytes, *cp932.firstBad) : 0;
    utf8.text.assign(bytes);
    utf8.badLine = lineAt(bytes, *badUtf8);
    const bool utf8First = shiftJis.badLine != 0 && utf8.badLine > shiftJis.badLine;
    std::vector<DecodedText> readings;
    readings.push_back(std::move(utf8First ? utf8 : shiftJis));
    readings.push_back(std::move(utf8First ? shiftJis : utf8));
    return readings;
}

int firstLineLongerThan(std::string_view bytes, TextEncoding encoding, std::size_t limit) {
    const bool wide = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    if (!wide) {
        // Bytes: each line's length taken at its end.
        int line = 1;
        std::size_t start = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c != '\r' && c != '\n') {
                continue;
            }
            if (i - start > limit) {
                return line;
            }
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            ++line;
            start = i + 1;
        }
        return bytes.size() - start > limit ? line : 0;
    }
    const std::size_t unit = wide ? 2 : 1;
    const auto at = [&](std::size_t i) -> unsigned {
        if (!wide) {
            return static_cast<unsigned char>(bytes[i]);
        }
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return encoding == TextEncoding::Utf16Le ? (b << 8U) | a : (a << 8U) | b;
    };
    int line = 1;
    std::size_t length = 0;
    for (std::size_t i = 0; i + unit <= bytes.size(); i += unit) {
        const unsigned c = at(i);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 2 * unit <= bytes.size() && at(i + unit) == '\n') {
                i += unit;
            }
            ++line;
            length = 0;
            continue;
        }
        length += unit;
        if (length > limit) {
            return line;
        }
    }
    // An odd byte at the end of UTF-16 belongs to the last line.
    if (bytes.size() % unit != 0 && length + 1 > limit) {
        return line;
    }
    return 0;
}

std::string decodeLenient(std::string_view bytes, const char* from, std::size_t unit) {
    const iconv_t cd = openConverter("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::string(kReplacement);
    }
    std::string pending(bytes);
    std::string out;
    convertAll(cd, pending, unit, out);
    closeConverter(cd);
    return out;
}

std::optional<std::string> convertText(std::string_view bytes, const char* from, const char* to) {
    const iconv_t cd = openConverter(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string source(bytes);
    std::string out;
    char* in = source.data();
    std::size_t inLeft = source.size();
    const bool ok = convertUntilBad(cd, in, inLeft, out);
    closeConverter(cd);
    return ok ? std::optional<std::string>(std::move(out)) : std::nullopt;
}

std::string decodeCp932(std::string_view bytes) {
    return decodeLenient(bytes, "CP932", 1);
}

bool isUtf8(std::string_view bytes) {
    return !firstNonUtf8(bytes);
}

std::span<const CsvEncodingName> csvEncodingNames() {
    static constexpr std::array<CsvEncodingName, 3> kNames{{
        {CsvEncoding::Utf8Bom, "utf-8-bom"},
        {CsvEncoding::Cp932, "cp932"},
        {CsvEncoding::Utf8, "utf-8"},
    }};
    return kNames;
}

std::optional<CsvEncoding> csvEncodingNamed(std::string_view name) {
    for (const CsvEncodingName& n : csvEncodingNames()) {
        if (n.name == name) {
            return n.encoding;
        }
    }
    return std::nullopt;
}

std::optional<std::string> encodeCsv(std::string_view utf8, CsvEncoding encoding) {
    switch (encoding) {
        case CsvEncoding::Utf8Bom:
            return "\xEF\xBB\xBF" + std::string(utf8);
        case CsvEncoding::Utf8:
            return std::string(utf8);
        case CsvEncoding::Cp932:
            return convertText(utf8, "UTF-8", "CP932");
    }
    return std::nullopt;
}

}  // namespace tevora
