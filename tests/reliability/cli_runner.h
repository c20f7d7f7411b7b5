#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tevora::test {

// Starts tevora-cli with arguments in folder, its output in out.txt and err.txt there (or in
// out<tag>.txt and err<tag>.txt), its files limited to limit bytes (0: no limit) with SIGXFSZ
// ignored.
pid_t startCli(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
               rlim_t limit = 0, const std::string& tag = "");

// The exit code of a child, -1 when a signal ended it.
int exitCodeOf(pid_t pid);

std::string textOf(const std::filesystem::path& file);
void writeText(const std::filesystem::path& file, const std::string& text);

// "draw,n3,n4" lines for drawings first, first + 1, ... with the "NNN NNNN" digits of drawings.
std::string csvOf(const std::vector<std::string>& drawings, int first);

}  // namespace tevora::test
