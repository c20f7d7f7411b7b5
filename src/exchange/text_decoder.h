#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tevora {

// Turns the bytes of a text file, given piece by piece, into UTF-8. A BOM tells UTF-8 or UTF-16
// (LE or BE); without one, the first piece that holds a byte beyond ASCII decides: UTF-8 when it
// is well-formed, CP932 otherwise. A byte that is no character becomes U+FFFD, except in UTF-8,
// which passes as it is so that each field can be judged on its own.
class TextDecoder {
  public:
    TextDecoder() = default;
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Appends the UTF-8 of the next piece to out; last marks the end of the input.
    void decode(std::string_view piece, bool last, std::string& out);
    // Set when the system has no converter for the encoding found; then nothing more is decoded.
    const std::optional<std::string>& failure() const { return failure_; }

  private:
    enum class Kind { Start, Ascii, Utf8, Utf16Le, Utf16Be, Cp932 };

    void open(Kind kind, const char* from);
    void convert(bool last, std::string& out);

    Kind kind_ = Kind::Start;
    std::string pending_;
    void* converter_ = nullptr;  // iconv_t
    std::optional<std::string> failure_;
};

// True when the bytes are well-formed UTF-8; with truncatedEndOk, a character cut off at the very
// end also counts as well-formed.
bool isUtf8Text(std::string_view bytes, bool truncatedEndOk);

// The UTF-8 of bytes in the encoding from (unit: 1 for CP932, 2 for UTF-16); what is no
// character becomes U+FFFD.
std::string decodeLenient(std::string_view bytes, const char* from, std::size_t unit);

// The bytes converted by iconv from one encoding to another; empty when a character has no place
// in the target or the system lacks the converter.
std::optional<std::string> convertText(std::string_view bytes, const char* from, const char* to);

}  // namespace tevora
