#pragma once

#include <string>
#include <string_view>

namespace tevora {

// Shown in place of what a terminal or a label must not receive as it is: U+FFFD.
inline constexpr std::string_view kUnprintable = "\xEF\xBF\xBD";

// Text read from a file, fit to be shown: every control character (C0 including tab, newline,
// ESC and BEL; DEL; the C1 controls U+0080..U+009F), every invisible format character (U+FEFF,
// U+200B..U+200F, U+202A..U+202E, U+2066..U+2069) and every byte that is not part of well-formed
// UTF-8 becomes one kUnprintable; everything else, Japanese included, stays as it is.
std::string printableText(std::string_view text);

}  // namespace tevora
