#pragma once

// tevora-cli run as a user or a script runs it, in a folder of its own.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

    // The command line's words after the program's name, as a shell reads them.
    CliRun run(const std::string& arguments) const {
        const std::string command = "cd '" + folder.path().string() + "' && '" TEVORA_CLI "' " +
                                    arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, textOf(folder.file("out.txt")),
                textOf(folder.file("err.txt"))};
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder.file(name), std::ios::binary) << text;
    }
};

}  // namespace tevora::test
