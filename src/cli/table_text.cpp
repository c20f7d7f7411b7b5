/*
 * Lines up table columns by display width instead of byte count, so that Japanese and ASCII text
 * can share a column.
 */
#include "cli/table_text.h"

#include <algorithm>

namespace tevora::cli {

int displayWidth(const std::string& text) {
    int width = 0;
    for (unsigned char c : text) {
        if (c < 0x80) {
            width += 1;
        } else if (c >= 0xC0) {
            // Only the lead byte counts: "回" is E5 9B 9E, so E5 adds 2 and the continuation bytes
            // 9B and 9E add nothing.
            width += 2;
        }
    }
    return width;
}

std::string padLeft(const std::string& text, int width) {
    // A text already wider than width gets no spaces and is not cut.
    return std::string(static_cast<std::size_t>(std::max(0, width - displayWidth(text))), ' ') +
           text;
}

std::string padRight(const std::string& text, int width) {
    return text +
           std::string(static_cast<std::size_t>(std::max(0, width - displayWidth(text))), ' ');
}

}  // namespace tevora::cli
