// Whole-process start of tevora-cli beside the smallest program: the command line should cost
// no more than about three starts of /bin/true, which it cannot while it loads Qt. Beside them,
// the peak memory of the largest JSON the command line writes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "bench/bench_history.h"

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

// The peak memory of backtest --json on 9999 drawings, as the operating system counts the whole
// process; the goal is under 16 MB. The row's time is the run's.
void BM_GoalBacktestJsonPeak(benchmark::State& state) {
    const tevora::bench::DataFolder folder(9999);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    char* argv[] = {const_cast<char*>(TEVORA_CLI), const_cast<char*>("backtest"),
                    const_cast<char*>("--json"), nullptr};
    long peakKiB = 0;
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        rusage usage{};
        if (posix_spawn(&child, TEVORA_CLI, &actions, nullptr, argv, environ) != 0 ||
            wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the backtest did not run");
            break;
        }
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
    }
    posix_spawn_file_actions_destroy(&actions);
    state.counters["peak_MB"] = static_cast<double>(peakKiB) * 1024.0 / 1e6;
    state.counters["goal_MB"] = 16.0;
}
BENCHMARK(BM_GoalBacktestJsonPeak)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
