#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_history.h"
#include "prediction/continuous_prediction.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "store/draw_facts.h"
#include "store/prediction_store.h"
#include "tests/support/data_file_writer.h"

extern char** environ;

namespace {

using namespace tevora;

// A data folder of n drawings and the state of a program that works on it.
class PressFolder {
  public:
    explicit PressFolder(int n) : folder_(n) {
        state_->dataFolder = folder_.path();
        state_->recordCount = n;
    }
    AppState& state() { return *state_; }

  private:
    bench::DataFolder folder_;
    std::unique_ptr<AppState> state_ = std::make_unique<AppState>();
};

// "連続予想" for drawing n after n - 1 registered drawings: its reads, the four runs and the
// store.
void BM_ContinuousPrediction(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PressFolder folder(n - 1);
    const std::string target = std::to_string(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(runContinuousPrediction(folder.state(), target));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ContinuousPrediction)->Apply(bench::overHistorySizes);

// The four runs one after another, each reading the history and storing its record itself.
void BM_FourRunsOneByOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PressFolder folder(n - 1);
    const std::string target = std::to_string(n);
    for (auto _ : state) {
        for (PredictionRun run : kContinuousOrder) {
            benchmark::DoNotOptimize(runPrediction(folder.state(), run, target));
        }
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_FourRunsOneByOne)->Apply(bench::overHistorySizes);

// The floor of a press: one read of the history and one durable write of a prediction record.
void pressFloor(PressFolder& folder, int n, const PredictionRecord& record) {
    {
        HistoryFile file(folder.state().dataFolder, OpenMode::Read);
        std::vector<DrawRecord> records(static_cast<std::size_t>(n - 1));
        for (int d = 1; d < n; ++d) {
            file.read(d, records[static_cast<std::size_t>(d - 1)]);
        }
        benchmark::DoNotOptimize(records.data());
    }
    test::PredictionWriter predictions(folder.state().dataFolder);
    predictions.write(n, record);
    predictions.sync();
}

void BM_ContinuousPredictionFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PressFolder folder(n - 1);
    const PredictionRecord record = resetPredictionRecord(n);
    for (auto _ : state) {
        pressFloor(folder, n, record);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ContinuousPredictionFloor)->Apply(bench::overHistorySizes);

// predict for drawing 10000 after 9999 drawings beside the floor above; the goal is 2x.
void BM_GoalPredict(benchmark::State& state) {
    constexpr int n = 10000;
    PressFolder folder(n - 1);
    const PredictionRecord record = resetPredictionRecord(n);
    const std::string target = std::to_string(n);
    bench::besideFloor(
        state, 2.0,
        [&] { benchmark::DoNotOptimize(runContinuousPrediction(folder.state(), target)); },
        [&] { pressFloor(folder, n, record); });
}
BENCHMARK(BM_GoalPredict)->UseManualTime()->Unit(benchmark::kMillisecond);

// A data folder of 9999 drawings with the facts of as many, as predict --json reads them.
class FactsFolder {
  public:
    FactsFolder() {
        std::ofstream(folder_.path() / std::string(kDrawFactsFileName), std::ios::binary)
            << drawFactsText(bench::factsOf(9999));
    }
    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    bench::DataFolder folder_{9999};
};

// Runs program with its arguments in folder, its output thrown away; false when it failed.
bool runIn(const std::filesystem::path& folder, std::vector<const char*> argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    const bool ran = posix_spawn(&child, argv[0], &actions, nullptr,
                                 const_cast<char* const*>(argv.data()), environ) == 0 &&
                     waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ran;
}

// tevora-cli predict --json for drawing 10000 after 9999 drawings, started as a user starts it,
// beside a small program that reads the same files, computes the same prediction and payouts with
// the core's kernels, writes the record and the mark with syncs and prints the JSON
// (bench/predict_floor.cpp); the goal is 2x.
void BM_GoalPredictProcess(benchmark::State& state) {
    const FactsFolder folder;
    bool ran = true;
    bench::besideFloor(
        state, 2.0,
        [&] {
            ran = runIn(folder.path(), {TEVORA_CLI, "predict", "--json"}) && ran;
        },
        [&] { ran = runIn(folder.path(), {TEVORA_PREDICT_FLOOR}) && ran; });
    if (!ran) {
        state.SkipWithError("a run failed");
    }
}
BENCHMARK(BM_GoalPredictProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

// The facts of 9999 drawings read from their text (predict, check and export read them), beside a
// loop that only cuts the same bytes into lines and fields and reads the numbers; the goal is 2x.
void BM_GoalDrawFactsParse(benchmark::State& state) {
    const std::string text = drawFactsText(bench::factsOf(9999));
    std::vector<std::array<long long, 13>> rows(10000);
    bench::besideFloor(
        state, 2.0, [&] { benchmark::DoNotOptimize(parseDrawFacts(text).facts.drawings.data()); },
        [&] {
            std::size_t row = 0;
            std::size_t field = 0;
            long long value = 0;
            for (const char c : text) {
                if (c == ',' || c == '\n') {
                    rows[row][field] = value;
                    value = 0;
                    field = c == ',' ? field + 1 : 0;
                    row += c == ',' ? 0 : 1;
                    row = row < rows.size() ? row : 0;
                    field = field < 13 ? field : 12;
                } else {
                    value = value * 10 + (c - '0');
                }
            }
            benchmark::DoNotOptimize(rows.data());
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GoalDrawFactsParse)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
