/*
 * Gives the fuzzing process its scratch folder and writes input files into it. The first call of
 * workFolder makes the folder and registers its removal; putFile goes through workFolder, so no
 * set-up call is needed.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

namespace tevora::fuzz {

namespace {

std::filesystem::path makeFolder() {
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0) {
        base = std::filesystem::temp_directory_path();
    }
    // mkdtemp overwrites the six X in place, so pattern must be writable and holds the real name
    // afterwards.
    std::string pattern = (base / "tevora-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

void removeFolder() {
    std::error_code ec;
    std::filesystem::remove_all(workFolder(), ec);
}

}  // namespace

const std::filesystem::path& workFolder() {
    // Never destroyed, so the exit handler that removes it can still name it.
    static const auto* folder = [] {
        const auto* made = new std::filesystem::path(makeFolder());
        // Registered only once the folder exists, because removeFolder asks workFolder for the
        // name.
        std::atexit(removeFolder);
        return made;
    }();
    return *folder;
}

void putFile(const std::string& name, std::span<const uint8_t> bytes) {
    std::ofstream out(workFolder() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    TEVORA_FUZZ_CHECK(out.good());
}

}  // namespace tevora::fuzz
