#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_history.h"
#include "exchange/history_import.h"
#include "store/draw_record.h"
#include "store/numbers.h"
#include "store/prediction_record.h"

extern char** environ;

namespace {

// A history CSV of count drawings with a date column, as a spreadsheet would give it.
std::string historyCsv(int count) {
    std::string csv = "draw,date,n3,n4\r\n";
    unsigned seed = 2024;
    auto digits = [&seed](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            seed = seed * 1103515245u + 12345u;
            text.push_back(static_cast<char>('0' + (seed >> 16) % 10));
        }
        return text;
    };
    for (int n = 1; n <= count; ++n) {
        csv += tevora::decimalText(n) + ",2000-01-01," + digits(3) + "," + digits(4) + "\r\n";
    }
    return csv;
}

std::filesystem::path freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
    return mkdtemp(pattern.data());
}

// Importing count drawings into an empty folder, the file already read and checked: every record
// computed in memory, each file written once and synced.
void BM_Import(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const tevora::HistoryCsv csv = tevora::parseHistoryCsv(historyCsv(count));
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path folder = freshFolder();
        auto app = std::make_unique<tevora::AppState>();
        app->dataFolder = folder;
        state.ResumeTiming();

        const tevora::ImportOutcome outcome = tevora::importHistory(*app, csv, false);
        benchmark::DoNotOptimize(outcome.counts.added);

        state.PauseTiming();
        if (outcome.counts.added != count) {
            state.SkipWithError("the import failed");
        }
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import)->Arg(1000)->Arg(5000)->Arg(9999)->Unit(benchmark::kMillisecond);

bool writeAndSync(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const bool ok =
        fd >= 0 &&
        ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
        ::fdatasync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

bool readWhole(const std::filesystem::path& file, std::vector<uint8_t>& bytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok =
        fd >= 0 && ::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

// The floor of the import above: one write (with its sync, which the import owes as well) and one
// read of two files of the sizes the import leaves, into an empty folder.
void BM_ImportFloor(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<uint8_t> history(count * tevora::kDrawRecordSize, 0x31);
    std::vector<uint8_t> predictions((count + 1) * tevora::kPredictionRecordSize, 0x2D);
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path folder = freshFolder();
        state.ResumeTiming();

        const bool ok = writeAndSync(folder / "TEVEXP.dat", predictions) &&
                        writeAndSync(folder / "TEVORA.dat", history) &&
                        readWhole(folder / "TEVEXP.dat", predictions) &&
                        readWhole(folder / "TEVORA.dat", history);
        benchmark::DoNotOptimize(history.data());

        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("a write or read failed");
        }
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportFloor)->Arg(1000)->Arg(5000)->Arg(9999)->Unit(benchmark::kMillisecond);

// import of a 9999-drawing CSV into an empty folder, its text read and parsed as the command line
// does, beside the floor above; the goal is 2.5x.
void BM_GoalImport(benchmark::State& state) {
    const std::string text = historyCsv(9999);
    std::vector<uint8_t> history(9999 * tevora::kDrawRecordSize, 0x31);
    std::vector<uint8_t> predictions(10000 * tevora::kPredictionRecordSize, 0x2D);
    std::filesystem::path folder = freshFolder();
    std::filesystem::path floorFolder = freshFolder();
    tevora::bench::besideFloor(
        state, 2.5,
        [&] {
            auto app = std::make_unique<tevora::AppState>();
            app->dataFolder = folder;
            const tevora::ImportOutcome outcome =
                tevora::importHistory(*app, tevora::parseHistoryCsv(text), false);
            if (outcome.counts.added != 9999) {
                state.SkipWithError("the import failed");
            }
            std::filesystem::remove_all(folder);
            folder = freshFolder();
        },
        [&] {
            const bool ok = writeAndSync(floorFolder / "TEVEXP.dat", predictions) &&
                            writeAndSync(floorFolder / "TEVORA.dat", history) &&
                            readWhole(floorFolder / "TEVEXP.dat", predictions) &&
                            readWhole(floorFolder / "TEVORA.dat", history);
            benchmark::DoNotOptimize(ok);
            std::filesystem::remove_all(floorFolder);
            floorFolder = freshFolder();
        });
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(floorFolder);
}
BENCHMARK(BM_GoalImport)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs program with arguments in folder, its output thrown away; false when it fails.
bool runIn(const std::filesystem::path& folder, std::vector<std::string> arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    const bool ran =
        posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ) == 0 &&
        waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ran;
}

// tevora-cli import of a 9999-drawing CSV into an empty folder as a whole process, beside a
// program of its own that reads the same CSV and writes and syncs files of the sizes the import
// leaves (import_floor.cpp); the goal is 2.5x. The folders are made and removed outside the time.
void BM_GoalImportProcess(benchmark::State& state) {
    const std::filesystem::path csvFolder = freshFolder();
    const std::filesystem::path csv = csvFolder / "history.csv";
    std::ofstream(csv, std::ios::binary) << historyCsv(9999);
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> jobTime{0};
    std::chrono::duration<double> floorTime{0};
    for (auto _ : state) {
        const std::filesystem::path folder = freshFolder();
        const std::filesystem::path floorFolder = freshFolder();
        const Clock::time_point start = Clock::now();
        const bool imported = runIn(folder, {TEVORA_CLI, "import", csv.string()});
        const Clock::time_point between = Clock::now();
        const bool floored = runIn(floorFolder, {TEVORA_IMPORT_FLOOR, csv.string()});
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
        jobTime += between - start;
        floorTime += end - between;
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(floorFolder);
        if (!imported || !floored) {
            state.SkipWithError("the import or its floor failed");
            break;
        }
    }
    std::filesystem::remove_all(csvFolder);
    const auto runs =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["floor_ms"] = floorTime.count() * 1000.0 / runs;
    state.counters["ratio"] = floorTime.count() > 0.0 ? jobTime.count() / floorTime.count() : 0.0;
    state.counters["goal"] = 2.5;
}
BENCHMARK(BM_GoalImportProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

// Importing the same file again: every drawing is compared and skipped, nothing is written.
void BM_ImportUnchangedHistory(benchmark::State& state) {
    const tevora::HistoryCsv csv = tevora::parseHistoryCsv(historyCsv(tevora::kMaxDrawNo));
    const std::filesystem::path folder = freshFolder();
    auto app = std::make_unique<tevora::AppState>();
    app->dataFolder = folder;
    tevora::importHistory(*app, csv, false);
    for (auto _ : state) {
        const tevora::ImportOutcome outcome = tevora::importHistory(*app, csv, false);
        benchmark::DoNotOptimize(outcome.counts.skipped);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ImportUnchangedHistory)->Unit(benchmark::kMillisecond);

}  // namespace
