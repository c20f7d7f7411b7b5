#pragma once

// The bytes of a file named by the user, read only when it is a regular file and only as far as a
// bound.

#include <cstddef>
#include <optional>
#include <string>

namespace tevora {

// Reads the file at path into bytes until more than limit bytes are read or the file ends. A
// folder, a device or a pipe is refused before any byte is read, and opening does not wait for a
// pipe's writer. Gives the Japanese reason when the file cannot be read; bytes are then unused.
std::optional<std::string> readBoundedFile(const std::string& path, std::size_t limit,
                                           std::string& bytes);

}  // namespace tevora
