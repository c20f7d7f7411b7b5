#pragma once

#include <string>

namespace tevora {

enum class NoticeIcon { None, Information, Exclamation };

// What a notice is about: input refused (a number, a range, a file to read in), or a data file or
// an output that could not be read or written. The command line's exit code follows from it.
enum class NoticeKind { Refused, FileFailure };

// A message for the user, decided by the core and shown by a window in a modal box.
struct Notice {
    NoticeIcon icon = NoticeIcon::Exclamation;
    std::string title;
    std::string text;
    NoticeKind kind = NoticeKind::Refused;

    bool operator==(const Notice&) const = default;
};

// The system's "注意" box: exclamation icon, one OK button.
inline Notice caution(std::string text) {
    return Notice{NoticeIcon::Exclamation, "注意", std::move(text)};
}

// A "注意" about a file that could not be read or written.
inline Notice fileCaution(std::string text) {
    return Notice{NoticeIcon::Exclamation, "注意", std::move(text), NoticeKind::FileFailure};
}

}  // namespace tevora
