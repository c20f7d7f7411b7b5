#include "exchange/text_decoder.h"

#include <iconv.h>

#include <cerrno>

namespace tevora {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

iconv_t handle(void* converter) {
    return static_cast<iconv_t>(converter);
}

bool hasConverter(void* converter) {
    return converter != nullptr && handle(converter) != reinterpret_cast<iconv_t>(-1);
}

bool isCp932Pair(char lead, char trail) {
    const auto l = static_cast<unsigned char>(lead);
    const auto t = static_cast<unsigned char>(trail);
    return ((l >= 0x81 && l <= 0x9F) || (l >= 0xE0 && l <= 0xFC)) && t >= 0x40 && t <= 0xFC &&
           t != 0x7F;
}

// Converts pending to UTF-8 onto out. A character cut by the end stays in pending unless last;
// a byte that is no character becomes U+FFFD, and the conversion goes on after unit bytes.
void convertPiece(void* converter, std::string& pending, bool last, std::size_t unit,
                  std::string& out) {
    char* in = pending.data();
    std::size_t inLeft = pending.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t done = iconv(handle(converter), &in, &inLeft, &to, &toLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (done != static_cast<std::size_t>(-1)) {
            break;
        }
        if (error == E2BIG) {
            continue;
        }
        if (error == EINVAL && !last) {
            break;  // the rest comes with the next piece
        }
        out += kReplacement;
        std::size_t skip = inLeft < unit ? inLeft : unit;
        if (unit == 1 && inLeft >= 2 && isCp932Pair(in[0], in[1])) {
            skip = 2;  // an unassigned double-byte code is one character
        }
        in += skip;
        inLeft -= skip;
    }
    pending.erase(0, pending.size() - inLeft);
}

}  // namespace

bool isUtf8Text(std::string_view bytes, bool truncatedEndOk) {
    std::size_t i = 0;
    while (i < bytes.size()) {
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
            return false;
        }
        for (std::size_t j = 1; j < length; ++j) {
            if (i + j >= bytes.size()) {
                return truncatedEndOk;
            }
            const auto b = static_cast<unsigned char>(bytes[i + j]);
            if (b < (j == 1 ? low : 0x80) || b > (j == 1 ? high : 0xBF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

TextDecoder::~TextDecoder() {
    if (hasConverter(converter_)) {
        iconv_close(handle(converter_));
    }
}

void TextDecoder::open(Kind kind, const char* from) {
    kind_ = kind;
    converter_ = iconv_open("UTF-8", from);
    if (!hasConverter(converter_)) {
        failure_ =
            std::string("文字コード ") + from + " を読むための変換がこのシステムにありません。";
    }
}

void TextDecoder::decode(std::string_view piece, bool last, std::string& out) {
    if (failure_) {
        return;
    }
    pending_.append(piece);
    if (kind_ == Kind::Start) {
        if (pending_.size() < 3 && !last) {
            return;
        }
        const std::string_view start = pending_;
        if (start.starts_with("\xEF\xBB\xBF")) {
            kind_ = Kind::Utf8;
            pending_.erase(0, 3);
        } else if (start.starts_with("\xFF\xFE")) {
            pending_.erase(0, 2);
            open(Kind::Utf16Le, "UTF-16LE");
        } else if (start.starts_with("\xFE\xFF")) {
            pending_.erase(0, 2);
            open(Kind::Utf16Be, "UTF-16BE");
        } else {
            kind_ = Kind::Ascii;
        }
        if (failure_) {
            return;
        }
    }
    if (kind_ == Kind::Ascii) {
        std::size_t high = 0;
        while (high < pending_.size() && static_cast<unsigned char>(pending_[high]) < 0x80) {
            ++high;
        }
        if (high == pending_.size()) {
            out += pending_;
            pending_.clear();
            return;
        }
        if (isUtf8Text(std::string_view(pending_).substr(high), !last)) {
            kind_ = Kind::Utf8;
        } else {
            open(Kind::Cp932, "CP932");
            if (failure_) {
                return;
            }
        }
    }
    if (kind_ == Kind::Utf8) {
        out += pending_;
        pending_.clear();
        return;
    }
    convert(last, out);
}

void TextDecoder::convert(bool last, std::string& out) {
    convertPiece(converter_, pending_, last, kind_ == Kind::Cp932 ? 1 : 2, out);
}

std::string decodeLenient(std::string_view bytes, const char* from, std::size_t unit) {
    const iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::string(kReplacement);
    }
    std::string pending(bytes);
    std::string out;
    convertPiece(cd, pending, true, unit, out);
    iconv_close(cd);
    return out;
}

std::optional<std::string> convertText(std::string_view bytes, const char* from, const char* to) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string source(bytes);
    std::string out;
    char* in = source.data();
    std::size_t inLeft = source.size();
    char buffer[4096];
    bool ok = true;
    while (inLeft > 0) {
        char* target = buffer;
        std::size_t targetLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &target, &targetLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(target - buffer));
        if (done == static_cast<std::size_t>(-1) && error != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    return ok ? std::optional<std::string>(std::move(out)) : std::nullopt;
}

}  // namespace tevora
