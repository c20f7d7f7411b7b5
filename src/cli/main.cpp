// tevora-cli: the history, statistics and predictions of the working folder without the windows.

#include <array>

#include "cli/command.h"

namespace tevora::cli {
#define TEVORA_COMMAND(Name) void add##Name##Command(CommandRegistry&);
#include "cli/command_list.h"
#undef TEVORA_COMMAND
}  // namespace tevora::cli

int main(int argc, char** argv) {
    using namespace tevora::cli;
    static constexpr std::array kCommands = {
#define TEVORA_COMMAND(Name) &add##Name##Command,
#include "cli/command_list.h"
#undef TEVORA_COMMAND
    };
    return runProgram(argc, argv, kCommands);
}
