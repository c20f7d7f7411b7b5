/*
 * Converts UTF-8 test text with a single iconv call into a buffer sized beforehand, then cuts off
 * the unused end.
 */
#include "support/encodings.h"

#include <iconv.h>

#include <stdexcept>

namespace tevora::test {

std::string encodedText(const std::string& utf8, const char* encoding) {
    const iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("no converter for ") + encoding);
    }
    std::string in = utf8;
    // Four output bytes per input byte and 16 spare: "abc" gets 28, of which UTF-16LE fills 6,
    // leaving toLeft at 22.
    std::string out(utf8.size() * 4 + 16, '\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const bool failed = iconv(cd, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (failed) {
        throw std::runtime_error(std::string("cannot convert to ") + encoding);
    }
    out.resize(out.size() - toLeft);
    return out;
}

}  // namespace tevora::test
