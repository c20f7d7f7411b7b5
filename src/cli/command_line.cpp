// What every command shares: the help's labels and groups, usage errors, the working folder and
// the exit code.

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "cli/table_text.h"
#include "store/printable_text.h"
#include "version.h"

namespace tevora::cli {

namespace {

// What follows the first ": " of a CLI11 reason: the arguments it names, as the user gave them.
std::string namedPart(const std::string& reason) {
    // Only the first separator counts, so a later ": " inside an argument survives. "Could not
    // convert: --from = x" yields "--from = x"; without a separator the result is empty and
    // usageReason falls back to a general message.
    const std::size_t colon = reason.find(": ");
    return colon == std::string::npos ? std::string() : reason.substr(colon + 2);
}

// What precedes the marker in a CLI11 reason: the option it names.
std::string partBefore(const std::string& reason, const std::string& marker) {
    // With the marker " is required", the reason "FILE is required" yields "FILE". An absent
    // marker yields an empty string.
    const std::size_t at = reason.find(marker);
    return at == std::string::npos ? std::string() : reason.substr(0, at);
}

// The text comes from the command line, so it passes through printableText before it reaches the
// terminal.
std::string quoted(const std::string& text) {
    return "「" + printableText(text) + "」";
}

// CLI11's reasons are English; the user is told in Japanese, naming what CLI11 names. unused is
// the first argument that no command took, if any.
std::string usageReason(const CLI::ParseError& e, const std::string& unused) {
    const std::string reason = e.what();
    // The class of the exception selects the message; the English wording is searched only for
    // details. Since that wording belongs to CLI11, each branch has a general message for when the
    // expected pattern is not found.
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
        if (reason.starts_with("A subcommand")) {
            // A missing subcommand may really be a mistyped one. With "bogus" left over, the user
            // is told that this command does not exist; a leftover starting with "-" is called an
            // option instead.
            if (unused.empty()) {
                return "コマンドを一つ指定して下さい";
            }
            return (unused.starts_with("-") ? "オプション" : "コマンド") + quoted(unused) +
                   "はありません";
        }
        const std::string option = partBefore(reason, " is required");
        return option.empty() ? "必要な引数がありません" : quoted(option) + "を指定して下さい";
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        const std::string extra = namedPart(reason);
        return extra.empty() ? "余分な引数があります" : "余分な引数" + quoted(extra) + "があります";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        const std::string option = partBefore(reason, ":");
        // An option name has no spaces, so a part with one is some other wording and is not quoted
        // as an option.
        if (option.empty() || option.find(' ') != std::string::npos) {
            return "オプションの値の数が正しくありません";
        }
        if (reason.find(": At Most") != std::string::npos) {
            return "オプション" + quoted(option) + "は一度だけ指定して下さい";
        }
        return "オプション" + quoted(option) + "の値がありません";
    }
    if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr) {
        // "Could not convert: --from = x"
        const std::string given = namedPart(reason);
        // Splits "--from = x" at the first " = " into the option and its value; the 3 added below
        // skips that separator.
        const std::size_t equals = given.find(" = ");
        if (given.empty() || equals == std::string::npos) {
            return "オプションの値が正しくありません";
        }
        return "オプション" + quoted(given.substr(0, equals)) + "の値" +
               quoted(given.substr(equals + 3)) + "を読めません";
    }
    return "引数が正しくありません";
}

// Every usage error ends with the code for refused input. command is the full name to type before
// --help, including the subcommand if one was reached.
int reportUsageError(const CLI::ParseError& e, const std::string& unused,
                     const std::string& command) {
    std::cerr << usageReason(e, unused) << "。\n"
              << "使い方は「" << command << " --help」で表示します。\n";
    return kExitRefused;
}

// The command that was named, or the program itself.
const CLI::App* namedCommand(CLI::App& app) {
    // Called without a filter, get_subcommands lists those that were parsed, so the loop returns
    // the first of them or does not run at all.
    for (const CLI::App* sub : app.get_subcommands()) {
        return sub;
    }
    return &app;
}

// CLI11 pads the option column by bytes; a Japanese label such as "(必須)" takes fewer columns
// than bytes, so the descriptions after it would start too early. Padded by display columns.
class AlignedFormatter final : public CLI::Formatter {
  public:
    // Builds one help entry. With a column width of 24, a name 10 columns wide is followed by 14
    // spaces; a name of 24 or more pushes the description to the next line, indented by 24.
    std::string make_option(const CLI::Option* option, bool positional) const override {
        const std::string name =
            "  " + make_option_name(option, positional) + make_option_opts(option);
        const std::string description = make_option_desc(option);
        const int column = static_cast<int>(get_column_width());
        const std::string indent(get_column_width(), ' ');
        std::string text = name;
        if (!description.empty()) {
            text += displayWidth(name) >= column ? "\n" + indent
                                                 : padRight("", column - displayWidth(name));
            for (const char c : description) {
                text += c;
                // Descriptions may hold several lines; each new one is indented to stay in the
                // description column.
                if (c == '\n') {
                    text += indent;
                }
            }
        }
        return text + "\n";
    }
};

// Must run before any command is added: CLI11 copies the formatter, the option defaults and the
// help flag from the parent when a subcommand is created, and later changes would not reach it.
void japaneseLabels(CLI::App& app) {
    auto formatter = std::make_shared<AlignedFormatter>();
    app.formatter(formatter);
    formatter->label("Usage", "使い方");
    formatter->label("OPTIONS", "オプション");
    formatter->label("SUBCOMMAND", "コマンド");
    formatter->label("SUBCOMMANDS", "コマンド");
    formatter->label("Positionals", "引数");
    formatter->label("REQUIRED", "(必須)");
    formatter->column_width(24);
    // Set before the two flags below, so that they are created in this group.
    app.option_defaults()->group("オプション");
    app.set_help_flag("-h,--help", "このヘルプを表示して終了します");
    app.set_version_flag("--version", kVersion, "バージョンを表示して終了します");
}

// A command's own commands (tickets add, ...) get CLI11's English help group unless told;
// every level lists its help flag among its other options.
void japaneseHelpGroups(CLI::App& app) {
    // The filter that accepts everything makes CLI11 return all subcommands; without it only
    // parsed ones would be listed, and none are at this point.
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        if (CLI::Option* help = sub->get_help_ptr(); help != nullptr) {
            help->group("オプション");
        }
        japaneseHelpGroups(*sub);
    }
}

// Parses, then runs the chosen command in the current folder. CLI11 reports help, version and
// errors as exceptions, and each of those paths returns before an AppState is made.
int parseAndRun(CLI::App& app, const CommandRegistry& commands, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion&) {
        std::cout << app.get_name() << ' ' << kVersion << '\n';
        return kExitOk;
    } catch (const CLI::CallForHelp&) {
        const CLI::App* shown = namedCommand(app);
        // A subcommand's usage line needs the program's name in front; the program's own help
        // already has it.
        std::cout << shown->help(shown == &app ? "" : "tevora-cli");
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        // Other exceptions that stand for success are left to CLI11 to print and finish.
        if (e.get_exit_code() == 0) {
            return app.exit(e);
        }
        const CLI::App* named = namedCommand(app);
        const std::vector<std::string> unused = app.remaining();
        return reportUsageError(e, unused.empty() ? std::string() : unused.front(),
                                named == &app ? "tevora-cli" : "tevora-cli " + named->get_name());
    }
    const CommandRun* run = commands.chosen();
    // Reached when parsing succeeded but no registered command was marked as parsed; there is
    // nothing to run.
    if (run == nullptr) {
        return kExitRefused;
    }

    auto state = std::make_unique<AppState>();
    std::error_code ec;
    // The error_code overload reports a working folder that cannot be determined without throwing,
    // so it becomes a message and code 1.
    state->dataFolder = std::filesystem::current_path(ec);
    if (ec) {
        std::cerr << "作業フォルダーを調べることができません。\n";
        return kExitFileFailure;
    }
    // The invocation only refers to the state, the streams and argv; all of them outlive the call
    // below.
    Invocation invocation{*state, Output{std::cout, std::cerr},
                          std::span<char* const>(argv, static_cast<std::size_t>(argc)),
                          isatty(STDERR_FILENO) == 1};
    return (*run)(invocation);
}

}  // namespace

int exitCode(const Notice& notice) {
    return notice.kind == NoticeKind::FileFailure ? kExitFileFailure : kExitRefused;
}

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks under 32 MiB then normally come from the heap and not from separate mappings, and up
    // to 64 MiB of free memory at its top is kept before it is given back. With other C libraries
    // the function does nothing.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

int tell(std::ostream& err, const Notice& notice) {
    err << printableText(notice.text) << '\n';
    return exitCode(notice);
}

// The help pointer is used without a test, which relies on the parent having its help flag
// already. The stored App pointer stays valid because CLI11 owns the subcommand for as long as the
// parent lives.
CLI::App& CommandRegistry::add(const std::string& name, const std::string& summary,
                               const std::string& details, CommandRun run) {
    CLI::App* command = app_.add_subcommand(name, summary);
    command->group("コマンド");
    command->get_help_ptr()->group("オプション");
    if (!details.empty()) {
        command->footer(details);
    }
    commands_.emplace_back(command, std::move(run));
    return *command;
}

// Meaningful only after parsing. The pointer leads into the registry's vector, so adding another
// command could invalidate it.
const CommandRun* CommandRegistry::chosen() const {
    for (const auto& [command, run] : commands_) {
        if (command->parsed()) {
            return &run;
        }
    }
    return nullptr;
}

// The order matters: labels first, because commands inherit them, then the commands, then the help
// groups, which walk the finished tree, and parsing last.
int runProgram(int argc, char** argv, std::span<const AddCommand> commands,
               const std::string& program) {
    CLI::App app(
        "Tevora のコマンドライン版です。作業フォルダーの TEVORA.dat（当選数字）と TEVEXP.dat"
        "（予想）を、\n画面と同じ処理で読み書きします。\n"
        "終了コード: 0 成功、1 データファイルか出力の読み書きの失敗、2 ファイル・引数・範囲の"
        "誤り",
        program);
    japaneseLabels(app);
    app.footer("各コマンドの使い方は「tevora-cli コマンド --help」で表示します。\n");
    // Exactly one command per run; a command line without one fails as a RequiredError, which
    // usageReason explains.
    app.require_subcommand(1);
    CommandRegistry registry(app);
    for (AddCommand add : commands) {
        add(registry);
    }
    japaneseHelpGroups(app);

    const int code = parseAndRun(app, registry, argc, argv);
    // Output that never arrived is a failed write, whatever the command made of it.
    std::cout.flush();
    // Lost output turns success into 1, but an existing error code is kept: a refused input stays
    // 2.
    if (!std::cout) {
        std::cerr << "標準出力に書き込むことができません。\n";
        return code == kExitOk ? kExitFileFailure : code;
    }
    return code;
}

}  // namespace tevora::cli
