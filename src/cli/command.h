#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/app_state.h"
#include "store/notice.h"

namespace tevora::cli {

// Exit codes: success, a data file or an output failed, input refused (a file, an argument or a
// range).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFileFailure = 1;
inline constexpr int kExitRefused = 2;

struct Output {
    std::ostream& out;
    std::ostream& err;
};

// The one exit rule for notices: a file that failed gives 1, refused input 2.
int exitCode(const Notice& notice);

// Tells the notice on err, with what a terminal must not receive replaced; its exit code.
int tell(std::ostream& err, const Notice& notice);

// For one short run whose large lists are freed and made again: they stay in the heap instead of
// coming back from the system as fresh pages, which cost more than the work on them.
void keepFreedMemoryForReuse();

// What a command runs with once the command line is read.
struct Invocation {
    AppState& state;
    Output io;
    std::span<char* const> arguments;  // as the program got them, the program's name first
    bool errIsTerminal = false;
};

using CommandRun = std::function<int(Invocation&)>;

// The commands of one program. Each command file adds its own through add<Name>Command.
class CommandRegistry {
  public:
    explicit CommandRegistry(CLI::App& app) : app_(app) {}

    // A command in the help's command list, with its help texts; its options are added to the
    // returned App, and run is called when the command line names it.
    CLI::App& add(const std::string& name, const std::string& summary, const std::string& details,
                  CommandRun run);

    // The run of the command that the parsed command line names, or nullptr.
    const CommandRun* chosen() const;

  private:
    CLI::App& app_;
    std::vector<std::pair<CLI::App*, CommandRun>> commands_;
};

using AddCommand = void (*)(CommandRegistry&);

// The whole program: reads the command line, runs the named command in the working folder and
// returns the exit code, 1 also when standard output could not be written. program names it in
// its version line.
int runProgram(int argc, char** argv, std::span<const AddCommand> commands,
               const std::string& program = "tevora-cli");

}  // namespace tevora::cli
