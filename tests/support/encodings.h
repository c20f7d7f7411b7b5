#pragma once

#include <string>

namespace tevora::test {

// The UTF-8 text in another encoding ("CP932", "UTF-16LE", ...), made by the system's converter
// rather than the program's reader; throws when it cannot convert.
std::string encodedText(const std::string& utf8, const char* encoding);

}  // namespace tevora::test
