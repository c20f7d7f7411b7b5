#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

namespace tevora::fuzz {

// A finding that no sanitizer would see: a broken promise of the core.
#define TEVORA_FUZZ_CHECK(condition)                                                           \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// One working folder for the life of the fuzzing process, in memory where the system has a
// memory file system, removed when the process exits.
const std::filesystem::path& workFolder();

// Replaces the file name in the work folder by exactly these bytes (an empty span leaves an empty
// file).
void putFile(const std::string& name, std::span<const uint8_t> bytes);

}  // namespace tevora::fuzz
