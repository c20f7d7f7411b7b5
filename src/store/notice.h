#pragma once

#include <string>

namespace tevora {

enum class NoticeIcon { None, Information, Exclamation };

// A message for the user, decided by the core and shown by a window in a modal box.
struct Notice {
    NoticeIcon icon = NoticeIcon::Exclamation;
    std::string title;
    std::string text;

    bool operator==(const Notice&) const = default;
};

// The system's "注意" box: exclamation icon, one OK button.
inline Notice caution(std::string text) {
    return Notice{NoticeIcon::Exclamation, "注意", std::move(text)};
}

}  // namespace tevora
