/*
 * Gives the browser build its open, run and close converter calls. Opening picks a kind from the
 * two encoding names and hands out a heap object disguised as an iconv_t; running dispatches on
 * that kind, and closing frees the object. The two table loops take one whole character per turn
 * and move the caller's pointers only once that character is dealt with. On an error the input
 * pointer therefore rests on the character that stopped the run, and the caller can skip it or
 * supply more room and call again. The table loops keep no state between calls.
 */
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "exchange/cp932_table_browser.h"
#include "exchange/text_iconv.h"

// The browser side of the conversions: CP932 from the tables, every other conversion from the
// C library. Each step stops where the native iconv stops, with the same errno, so the decoder
// puts its replacements at the same places.

namespace tevora {

namespace {

enum class Kind { System, FromCp932, ToCp932 };

// The system handle is opened only for Kind::System; the table kinds leave it at iconv's failure
// value, so it must not reach iconv or iconv_close for them.
struct Converter {
    Kind kind = Kind::System;
    iconv_t system = reinterpret_cast<iconv_t>(-1);
};

// The match is exact and case-sensitive: "cp932" in small letters would go to the C library
// instead of the tables.
bool named(const char* name, const char* wanted) {
    return std::strcmp(name, wanted) == 0;
}

std::size_t fail(int error) {
    errno = error;
    return static_cast<std::size_t>(-1);
}

// Writes the bytes onto out; false when they do not fit.
bool put(const unsigned char* bytes, std::size_t n, char** out, std::size_t* outLeft) {
    if (*outLeft < n) {
        return false;
    }
    std::memcpy(*out, bytes, n);
    *out += n;
    *outLeft -= n;
    return true;
}

std::size_t fromCp932(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
    while (*inLeft > 0) {
        const auto* at = reinterpret_cast<const unsigned char*>(*in);
        std::uint32_t cp = cp932::kSingle[at[0]];
        std::size_t used = 1;
        // kNone marks a byte that is no character by itself; it is either the lead of a pair or
        // invalid.
        if (cp == cp932::kNone) {
            const int row = cp932::leadRow(at[0]);
            if (row < 0) {
                return fail(EILSEQ);
            }
            // A lead byte at the very end reports EINVAL, not EILSEQ, so the caller can tell a
            // cut-off pair from a wrong one.
            if (*inLeft < 2) {
                return fail(EINVAL);
            }
            if (at[1] < cp932::kTrailLow || at[1] > cp932::kTrailHigh) {
                return fail(EILSEQ);
            }
            // The table is flat, with kTrails entries to a lead row. The range check above must
            // come first, or a small trail byte would index before its row.
            cp = cp932::kDouble[static_cast<std::size_t>(row) * cp932::kTrails + at[1] -
                                cp932::kTrailLow];
            // Zero marks a pair without a character. A real NUL byte never gets here, because it
            // is looked up in kSingle.
            if (cp == 0) {
                return fail(EILSEQ);
            }
            used = 2;
        }
        // Three bytes suffice as long as the tables hold nothing above U+FFFF. For example U+3042
        // becomes E3 81 82.
        unsigned char utf8[3];
        std::size_t n = 0;
        if (cp < 0x80) {
            utf8[n++] = static_cast<unsigned char>(cp);
        } else if (cp < 0x800) {
            utf8[n++] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            utf8[n++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            utf8[n++] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            utf8[n++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            utf8[n++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        }
        // The input has not moved yet, so after E2BIG the same character is converted again on the
        // next call.
        if (!put(utf8, n, out, outLeft)) {
            return fail(E2BIG);
        }
        *in += used;
        *inLeft -= used;
    }
    return 0;
}

// The code point of the well-formed UTF-8 at the start of bytes and its length; length 0 when
// the bytes are malformed, and none when they end inside a character.
struct Utf8Char {
    std::uint32_t cp = 0;
    std::size_t length = 0;
    bool incomplete = false;
};

// Needs at least one byte. The lead byte sets the length and the range of the second byte, which
// shuts out overlong forms (E0 80 80), surrogates (ED A0 80) and values above U+10FFFF (F4 90 80
// 80).
Utf8Char readUtf8(const unsigned char* bytes, std::size_t left) {
    const unsigned lead = bytes[0];
    Utf8Char c;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    std::size_t length = 0;
    if (lead < 0x80) {
        return {lead, 1, false};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c.cp = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c.cp = lead & 0x0FU;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c.cp = lead & 0x07U;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return c;
    }
    for (std::size_t j = 1; j < length; ++j) {
        // Reached only if the bytes so far were acceptable: E3 81 at the end is incomplete, while
        // E3 41 is malformed.
        if (j >= left) {
            c.incomplete = true;
            return c;
        }
        const unsigned b = bytes[j];
        if (b < (j == 1 ? low : 0x80U) || b > (j == 1 ? high : 0xBFU)) {
            return c;
        }
        // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        c.cp = (c.cp << 6U) | (b & 0x3FU);
    }
    c.length = length;
    return c;
}

std::size_t toCp932(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
    while (*inLeft > 0) {
        const Utf8Char c = readUtf8(reinterpret_cast<const unsigned char*>(*in), *inLeft);
        if (c.length == 0) {
            return fail(c.incomplete ? EINVAL : EILSEQ);
        }
        // Code points from kDroppedFirst to kDroppedLast are consumed without output and without
        // an error.
        if (c.cp < cp932::kDroppedFirst || c.cp > cp932::kDroppedLast) {
            // An entry packs the code point in its upper 16 bits and the CP932 code in the lower
            // 16, as 0x304282A0 would for U+3042 and 82 A0. The binary search needs the table
            // sorted by code point. Nothing above U+FFFF can match, so it ends in EILSEQ.
            const auto found = std::lower_bound(
                cp932::kEncode.begin(), cp932::kEncode.end(), c.cp,
                [](std::uint32_t entry, std::uint32_t cp) { return entry >> 16U < cp; });
            if (found == cp932::kEncode.end() || *found >> 16U != c.cp) {
                return fail(EILSEQ);
            }
            const std::uint32_t code = *found & 0xFFFFU;
            unsigned char bytes[2];
            std::size_t n = 0;
            if (code > 0xFF) {
                bytes[n++] = static_cast<unsigned char>(code >> 8U);
            }
            bytes[n++] = static_cast<unsigned char>(code & 0xFFU);
            if (!put(bytes, n, out, outLeft)) {
                return fail(E2BIG);
            }
        }
        *in += c.length;
        *inLeft -= c.length;
    }
    return 0;
}

}  // namespace

iconv_t openConverter(const char* to, const char* from) {
    auto* converter = new Converter;
    if (named(from, "CP932") && named(to, "UTF-8")) {
        converter->kind = Kind::FromCp932;
    } else if (named(from, "UTF-8") && named(to, "CP932")) {
        converter->kind = Kind::ToCp932;
    } else {
        converter->system = iconv_open(to, from);
        if (converter->system == reinterpret_cast<iconv_t>(-1)) {
            delete converter;
            return reinterpret_cast<iconv_t>(-1);
        }
    }
    return reinterpret_cast<iconv_t>(converter);
}

// For the table kinds the length and buffer pointers must not be null, since the loops read them
// at once.
std::size_t runConverter(iconv_t handle, char** in, std::size_t* inLeft, char** out,
                         std::size_t* outLeft) {
    auto* converter = reinterpret_cast<Converter*>(handle);
    switch (converter->kind) {
        case Kind::FromCp932:
            return fromCp932(in, inLeft, out, outLeft);
        case Kind::ToCp932:
            return toCp932(in, inLeft, out, outLeft);
        case Kind::System:
            break;
    }
    return iconv(converter->system, in, inLeft, out, outLeft);
}

// The handle must come from a successful openConverter and is dead afterwards. The table kinds
// hold no system handle, so closing them reports 0.
int closeConverter(iconv_t handle) {
    auto* converter = reinterpret_cast<Converter*>(handle);
    const int done = converter->kind == Kind::System ? iconv_close(converter->system) : 0;
    delete converter;
    return done;
}

}  // namespace tevora
