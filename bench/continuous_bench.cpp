#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_history.h"
#include "prediction/continuous_prediction.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "store/prediction_store.h"
#include "tests/support/data_file_writer.h"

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

}  // namespace
