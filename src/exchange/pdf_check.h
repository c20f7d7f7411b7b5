#pragma once

#include <filesystem>
#include <string_view>

namespace tevora {

// Whether bytes hold a whole PDF document as the PDF engine ends one: its last bytes point at the
// cross-reference table where it stands, which a write lost on the way would shift or cut.
bool isWholePdf(std::string_view bytes);
// The same for the file at path; false when it cannot be read.
bool isWholePdfFile(const std::filesystem::path& path);

}  // namespace tevora
