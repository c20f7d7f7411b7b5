#pragma once

#include <string>

namespace tevora::cli {

// Display columns of a text: the tables' Japanese characters are all two columns wide.
int displayWidth(const std::string& text);

// The text filled with spaces to width display columns, on the left or on the right.
std::string padLeft(const std::string& text, int width);
std::string padRight(const std::string& text, int width);

}  // namespace tevora::cli
