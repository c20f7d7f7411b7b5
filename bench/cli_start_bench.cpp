// Whole-process start of tevora-cli beside the smallest program: the command line should cost
// no more than about three starts of /bin/true, which it cannot while it loads Qt.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void runOnce(benchmark::State& state, const char* program, const char* argument) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    if (argument == nullptr) {
        argv[1] = nullptr;
    }
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, program, &actions, nullptr, argv, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

void BM_StartTrue(benchmark::State& state) {
    runOnce(state, "/bin/true", nullptr);
}
BENCHMARK(BM_StartTrue)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartCliHelp(benchmark::State& state) {
    runOnce(state, TEVORA_CLI, "--help");
}
BENCHMARK(BM_StartCliHelp)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
