#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prediction/continuous_prediction.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "store/prediction_store.h"

namespace {

using namespace tevora;

// A data folder with n registered drawings of varied digits and a started prediction file,
// removed at the end.
class PressFolder {
  public:
    explicit PressFolder(int n) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        HistoryFile file(path_, OpenMode::ReadWrite);
        unsigned seed = 2024;
        auto digit = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int16_t>((seed >> 16) % 10);
        };
        std::vector<DrawRecord> records;
        for (int d = 1; d <= n; ++d) {
            DrawRecord r;
            r.drawNo = drawNoText(std::to_string(d));
            for (std::size_t c = 0; c < 3; ++c) {
                r.n3Digit[c] = digit();
                r.n3Code[c] = columnCode(kN3Places[c], r.n3Digit[c]);
                r.n3Trans[c] = d == 1 ? 0 : transition(r.n3Code[c], records.back().n3Code[c]);
            }
            for (std::size_t c = 0; c < 4; ++c) {
                r.n4Digit[c] = digit();
                r.n4Code[c] = columnCode(kN4Places[c], r.n4Digit[c]);
                r.n4Trans[c] = d == 1 ? 0 : transition(r.n4Code[c], records.back().n4Code[c]);
            }
            records.push_back(r);
        }
        file.write(1, records);
        state_->dataFolder = path_;
        state_->recordCount = n;
        resetPredictions(*state_, 1, true);
    }
    ~PressFolder() { std::filesystem::remove_all(path_); }
    AppState& state() { return *state_; }

  private:
    std::filesystem::path path_;
    std::unique_ptr<AppState> state_ = std::make_unique<AppState>();
};

// "連続予想" for the drawing after the last: its reads, the four runs and the store.
void BM_ContinuousPrediction(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PressFolder folder(n);
    const std::string target = std::to_string(n + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(runContinuousPrediction(folder.state(), target));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ContinuousPrediction)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The four runs one after another, each reading the history and storing its record itself.
void BM_FourRunsOneByOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PressFolder folder(n);
    const std::string target = std::to_string(n + 1);
    for (auto _ : state) {
        for (PredictionRun run : kContinuousOrder) {
            benchmark::DoNotOptimize(runPrediction(folder.state(), run, target));
        }
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_FourRunsOneByOne)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The floor of a press: one read of the history and one durable write of a prediction record.
void BM_ContinuousPredictionFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PressFolder folder(n);
    const PredictionRecord record = resetPredictionRecord(n + 1);
    for (auto _ : state) {
        {
            HistoryFile file(folder.state().dataFolder, OpenMode::Read);
            std::vector<DrawRecord> records(static_cast<std::size_t>(n));
            for (int d = 1; d <= n; ++d) {
                file.read(d, records[static_cast<std::size_t>(d - 1)]);
            }
            benchmark::DoNotOptimize(records.data());
        }
        PredictionFile predictions(folder.state().dataFolder, OpenMode::ReadWrite);
        predictions.write(n + 1, record);
        predictions.sync();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ContinuousPredictionFloor)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
