#pragma once

// The character conversions the text decoder runs on: the system's iconv, except in the browser,
// whose C library has no CP932; there CP932 to and from UTF-8 follows tables made from the native
// converter, so that both platforms read and write the same bytes.

#include <iconv.h>

#include <cstddef>

namespace tevora {

#ifdef __EMSCRIPTEN__
iconv_t openConverter(const char* to, const char* from);
std::size_t runConverter(iconv_t converter, char** in, std::size_t* inLeft, char** out,
                         std::size_t* outLeft);
int closeConverter(iconv_t converter);
#else
inline iconv_t openConverter(const char* to, const char* from) {
    return iconv_open(to, from);
}
inline std::size_t runConverter(iconv_t converter, char** in, std::size_t* inLeft, char** out,
                                std::size_t* outLeft) {
    return iconv(converter, in, inLeft, out, outLeft);
}
inline int closeConverter(iconv_t converter) {
    return iconv_close(converter);
}
#endif

}  // namespace tevora
