// tevora-cli's "sheet --pdf": the PDF is rendered by tevora-sheet-pdf, so that every other
// command starts without loading Qt.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <vector>

#include "cli/sheet_pdf.h"

extern char** environ;

namespace tevora::cli {

namespace {

constexpr const char* kPdfProgram = "tevora-sheet-pdf";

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

}  // namespace

int writeSheetPdf(Invocation& run, std::optional<int>, const std::string&) {
    const std::optional<std::filesystem::path> program = pdfProgram(run.arguments[0]);
    if (!program) {
        run.io.err << "PDF を書き出すプログラム " << kPdfProgram
                   << " が見つかりません（tevora-cli と同じフォルダーか ../libexec/tevora "
                      "に必要です）。\n";
        return kExitFileFailure;
    }
    // The same command line, as an argument array: nothing passes through a shell.
    std::vector<char*> argv(run.arguments.begin(), run.arguments.end());
    std::string path = program->string();
    argv[0] = path.data();
    argv.push_back(nullptr);
    // What tevora-cli printed so far must stand before what the program prints.
    run.io.out.flush();
    run.io.err.flush();
    pid_t child = 0;
    const int error = ::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        run.io.err << "PDF を書き出すプログラム「" << path << "」を起動できません。\n";
        return kExitFileFailure;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return kExitFileFailure;
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    run.io.err << "PDF を書き出すプログラムが異常終了しました。PDF は書き出していません。\n";
    return kExitFileFailure;
}

}  // namespace tevora::cli
