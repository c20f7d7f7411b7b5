// tevora-cli's "sheet --pdf": the PDF is rendered by tevora-sheet-pdf, so that every other
// command starts without loading Qt. The helper is not trusted: it runs within a time bound, its
// output is filtered, and its PDF is checked and put in place here.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/sheet_pdf.h"
#include "exchange/exchange_io.h"
#include "exchange/pdf_check.h"
#include "store/numbers.h"
#include "store/printable_text.h"

extern char** environ;

namespace tevora::cli {

namespace {

constexpr const char* kPdfProgram = "tevora-sheet-pdf";
constexpr std::chrono::milliseconds kDefaultBound{60000};
// More output than this from the helper is not shown.
constexpr std::size_t kShownOutputBytes = 64 * 1024;

// Beside the running program in the build tree, in ../libexec/tevora once installed.
std::optional<std::filesystem::path> pdfProgram(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        self = argv0;
    }
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / kPdfProgram, folder / ".." / "libexec" / "tevora" / kPdfProgram}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The helper's time bound; TEVORA_SHEET_PDF_BOUND_MS shortens it for tests.
std::chrono::milliseconds helperBound() {
    const char* given = std::getenv("TEVORA_SHEET_PDF_BOUND_MS");
    if (given == nullptr || *given == '\0') {
        return kDefaultBound;
    }
    long long ms = 0;
    for (const char* c = given; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || ms > 3600000) {
            return kDefaultBound;
        }
        ms = ms * 10 + (*c - '0');
    }
    return std::chrono::milliseconds(ms);
}

std::string boundText(std::chrono::milliseconds bound) {
    const long long ms = bound.count();
    return ms % 1000 == 0 ? decimalText(ms / 1000) + " 秒" : decimalText(ms) + " ミリ秒";
}

// A private folder for the helper's PDF, removed when the launch ends.
class WorkFolder {
  public:
    WorkFolder() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "tevora-sheet-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~WorkFolder() {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A signal that asks tevora-cli to stop while the helper runs; the helper, in a process group of
// its own, would not get it from the terminal.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void noteStop(int signal) {
    stopSignal = signal;
}

// Catches the signals that stop a program from a terminal or a session for as long as it lives.
class StopSignals {
  public:
    StopSignals() {
        struct sigaction note {};
        note.sa_handler = noteStop;
        sigemptyset(&note.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], &note, &saved_[i]);
        }
    }
    ~StopSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], &saved_[i], nullptr);
        }
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> saved_{};
};

struct HelperRun {
    bool started = false;
    bool timedOut = false;
    int stoppedBy = 0;  // the signal that stopped tevora-cli while the helper ran
    int status = 0;     // as waitpid gives it
    std::string out;
    std::string err;
};

void keep(std::string& to, const char* bytes, std::size_t size) {
    if (to.size() < kShownOutputBytes) {
        to.append(bytes, std::min(size, kShownOutputBytes - to.size()));
    }
}

// The processes whose parent is this one, read from /proc.
std::vector<pid_t> childrenOfThisProcess() {
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(it->path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos || close + 4 > line.size()) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        long long parent = 0;
        if (rest >> state >> parent && parent == self) {
            children.push_back(static_cast<pid_t>(std::stoll(name)));
        }
    }
    return children;
}

// Every process the helper started, even one that left its group and session: as the subreaper
// of its descendants this process inherits each one whose parent ends, so killing its children
// until none is left reaches them all.
void killDescendants() {
    for (int round = 0; round < 1000; ++round) {
        const std::vector<pid_t> children = childrenOfThisProcess();
        if (children.empty()) {
            return;
        }
        for (const pid_t child : children) {
            ::kill(child, SIGKILL);
        }
        for (const pid_t child : children) {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

// Runs the helper in its own process group with its output caught, and stops the whole group
// when it has not finished within bound.
HelperRun runHelper(const std::string& program, std::vector<std::string> arguments,
                    std::chrono::milliseconds bound) {
    HelperRun run;
    // Orphans of the helper's descendants come to this process rather than to init.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::array<int, 2> outPipe{-1, -1};
    std::array<int, 2> errPipe{-1, -1};
    if (::pipe2(outPipe.data(), O_CLOEXEC) != 0) {
        return run;
    }
    if (::pipe2(errPipe.data(), O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (error != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return run;
    }
    run.started = true;

    const auto deadline = std::chrono::steady_clock::now() + bound;
    const auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
    };
    std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
    std::array<std::string*, 2> into{&run.out, &run.err};
    int open = 2;
    while (open > 0 && left().count() > 0 && stopSignal == 0) {
        const int ready = ::poll(fds.data(), fds.size(),
                                 static_cast<int>(std::min<long long>(left().count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t i = 0; i < fds.size() && ready > 0; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                keep(*into[i], buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    bool reaped = false;
    while (!reaped) {
        const pid_t done = ::waitpid(child, &run.status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) {
            reaped = true;
        } else if (left().count() <= 0 || stopSignal != 0) {
            break;
        } else {
            std::this_thread::sleep_for(std::min(left(), std::chrono::milliseconds(10)));
        }
    }
    run.stoppedBy = stopSignal;
    if (!reaped || open > 0 || run.stoppedBy != 0) {
        // Its group too: a helper that started programs of its own leaves none behind.
        ::kill(-child, SIGKILL);
        run.timedOut = run.stoppedBy == 0;
        if (!reaped) {
            while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    // None of what the helper started outlives it, whether it ended or was stopped.
    killDescendants();
    for (pollfd& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    return run;
}

// The helper's output, line by line, with what a terminal must not receive replaced and the file
// it wrote named as the file the user gave.
void relay(std::ostream& to, std::string output, const std::string& made,
           const std::string& given) {
    for (std::size_t at = 0; (at = output.find(made, at)) != std::string::npos;
         at += given.size()) {
        output.replace(at, made.size(), given);
    }
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        to << printableText(std::string_view(output).substr(start, end - start)) << '\n';
        start = end + 1;
    }
}

}  // namespace

namespace {

int launch(Invocation& run, std::optional<int> target, const std::string& path) {
    if (path.empty()) {
        run.io.err << "PDF ファイルの名前が空です。--pdf に書き出すファイルを指定して下さい。\n";
        return kExitRefused;
    }
    const std::optional<std::filesystem::path> program = pdfProgram(run.arguments[0]);
    if (!program) {
        run.io.err << "PDF を書き出すプログラム " << kPdfProgram
                   << " が見つかりません（tevora-cli と同じフォルダーか ../libexec/tevora "
                      "に必要です）。\n";
        return kExitFileFailure;
    }
    const WorkFolder work;
    if (work.path().empty()) {
        run.io.err << "PDF を作るための一時フォルダーを作ることができません。\n";
        return kExitFileFailure;
    }
    // The helper writes under a name of our own; the name given, whatever its bytes, is used only
    // here, where it never passes through a text conversion.
    const std::filesystem::path made = work.path() / "sheet.pdf";
    std::vector<std::string> arguments{program->string(), "sheet", "--pdf", made.string()};
    if (target) {
        arguments.insert(arguments.end(), {"--target", decimalText(*target)});
    }
    // What tevora-cli printed so far must stand before what the helper prints.
    run.io.out.flush();
    run.io.err.flush();
    const std::chrono::milliseconds bound = helperBound();
    const StopSignals signals;
    const HelperRun helper = runHelper(program->string(), std::move(arguments), bound);
    if (helper.stoppedBy != 0) {
        return kExitFileFailure;
    }
    relay(run.io.out, helper.out, made.string(), path);
    relay(run.io.err, helper.err, made.string(), path);
    if (!helper.started) {
        run.io.err << "PDF を書き出すプログラム「" << printableText(program->string())
                   << "」を起動できません。\n";
        return kExitFileFailure;
    }
    if (helper.timedOut) {
        run.io.err << "PDF を書き出すプログラムが " << boundText(bound)
                   << "たっても終わらないため、止めました。PDF は書き出していません。\n";
        return kExitFileFailure;
    }
    if (!WIFEXITED(helper.status)) {
        run.io.err << "PDF を書き出すプログラムが異常終了しました。PDF は書き出していません。\n";
        return kExitFileFailure;
    }
    const int code = WEXITSTATUS(helper.status);
    if (code == kExitFileFailure || code == kExitRefused) {
        return code;  // the helper has said why
    }
    if (code != kExitOk) {
        run.io.err << "PDF を書き出すプログラムが終了コード " << code
                   << " で終わりました。PDF は書き出していません。\n";
        return kExitFileFailure;
    }
    // Looked at and copied in pieces, however large the helper made it.
    if (!isWholePdfFile(made)) {
        run.io.err << "PDF を書き出すプログラムが完全な PDF を作りませんでした。PDF "
                      "は書き出していません。\n";
        return kExitFileFailure;
    }
    if (const std::optional<Notice> failure = copyWholeFile(path, made)) {
        return tell(run.io.err, *failure);
    }
    return kExitOk;
}

}  // namespace

int writeSheetPdf(Invocation& run, std::optional<int> target, const std::string& path) {
    const int code = launch(run, target, path);
    if (const int stoppedBy = stopSignal; stoppedBy != 0) {
        // The helper and its folder are gone; the program ends as the signal asked.
        ::signal(stoppedBy, SIG_DFL);
        ::raise(stoppedBy);
    }
    return code;
}

}  // namespace tevora::cli
