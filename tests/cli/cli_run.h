#pragma once

// tevora-cli run as a user or a script runs it, in a folder of its own.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/japan_moment.h"
#include "support/temp_folder.h"

namespace tevora::test {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The bytes of a file; "" when there is none.
inline std::string textOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Cli {
    TempFolder folder;
    // The moment the program's clock stands at, as a clock set from outside; the machine's when 0.
    // By default the evening the shipped history ends, so that what is due stays as it was then.
    long long clock = japanMoment(20261102, 20, 0);
    const char* zone = "Asia/Tokyo";

    // The command line's words after the program's name, as a shell reads them.
    CliRun run(const std::string& arguments) const {
        const std::string fixed =
            clock == 0 ? std::string()
                       : "TEVORA_TEST_CLOCK=" + std::to_string(clock) +
                             " LD_PRELOAD='" TEVORA_FIXED_CLOCK
                             "' ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ";
        const std::string command = "cd '" + folder.path().string() + "' && TZ=" + zone + " " +
                                    fixed + "'" TEVORA_CLI "' " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, textOf(folder.file("out.txt")),
                textOf(folder.file("err.txt"))};
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder.file(name), std::ios::binary) << text;
    }
};

}  // namespace tevora::test
