#pragma once

#include <CLI/CLI.hpp>
#include <functional>

#include "cli/commands.h"

namespace tevora::cli {

// A command of the program: command is the parsed subcommand (true when it was named), run does
// its work once the working folder is known.
struct AddedCommand {
    CLI::App* command = nullptr;
    std::function<int(AppState&, Output)> run;
};

// "analyze": frequency, gaps, sums, repeats and shapes of a range of drawings, each beside the
// exact figures of a fair drawing, as a table or as JSON.
AddedCommand addAnalyzeCommand(CLI::App& app);

}  // namespace tevora::cli
