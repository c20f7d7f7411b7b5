/*
 * Runs the command line program in a child process and handles the text files that go with it.
 * startCli forks, and the child enters the folder, redirects both outputs and limits file sizes
 * before execv. exitCodeOf waits for the child to end, so textOf finds the complete output only
 * after that call.
 */
#include "reliability/cli_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "reliability/file_size_limit.h"
#include "support/temp_folder.h"

namespace tevora::test {

pid_t startCli(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
               rlim_t limit, const std::string& tag) {
    const std::string outName = "out" + tag + ".txt";
    const std::string errName = "err" + tag + ".txt";
    const pid_t pid = fork();
    // The parent returns here, also with -1 when fork failed; the child goes on and ends in execv
    // or _exit.
    if (pid != 0) {
        return pid;
    }
    if (chdir(folder.c_str()) != 0) {
        _exit(127);
    }
    const int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    limitFileSizes(limit);
    std::vector<char*> argv{const_cast<char*>(TEVORA_CLI)};
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(TEVORA_CLI, argv.data());
    _exit(127);
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string textOf(const std::filesystem::path& file) {
    const std::vector<uint8_t> bytes = readBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    writeBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string csvOf(const std::vector<std::string>& drawings, int first) {
    std::string csv = "draw,n3,n4\n";
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        // With first 30, "505 1234" becomes "30,505,1234"; the space at index 3 is dropped.
        csv += std::to_string(first + static_cast<int>(i)) + "," + drawings[i].substr(0, 3) + "," +
               drawings[i].substr(4) + "\n";
    }
    return csv;
}

}  // namespace tevora::test
