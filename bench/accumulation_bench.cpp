/*
 * Times an accumulation run for either game at three history sizes. Each benchmark writes a
 * temporary data folder, points an application state at it and starts the predictions there before
 * the first run. The same state then serves every timed run, and the folder is removed after the
 * last. Setup and removal stand outside the timed loop, and the drawing count is handed on for the
 * linear fit.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "prediction/accumulation_run.h"
#include "store/data_files.h"
#include "store/prediction_store.h"
#include "tests/support/data_file_writer.h"

namespace {

// A data folder with n drawings of varied digits and a started prediction file.
std::filesystem::path makeFolder(int n) {
    // mkdtemp writes the chosen name over the Xs, so the pattern has to be a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    tevora::test::HistoryWriter file(folder);
    unsigned seed = 2024;
    // The fixed seed gives the same digits on every call. The low bits of such a generator repeat
    // quickly, hence the shift: the first step takes 2024 to 131874305, whose upper half is 2012,
    // and so gives the digit 2.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int16_t>((seed >> 16) % 10);
    };
    for (int i = 1; i <= n; ++i) {
        tevora::DrawRecord record;
        record.drawNo = tevora::drawNoText(std::to_string(i));
        for (auto& d : record.n3Digit)
            d = next();
        for (auto& d : record.n4Digit)
            d = next();
        file.write(i, record);
    }
    return folder;
}

// One "予想４－２" / "予想３－２" for the last drawing, over the drawings before it: every history
// read and the store.
void runFor(benchmark::State& state, tevora::Game game) {
    const int drawings = static_cast<int>(state.range(0));
    const std::filesystem::path folder = makeFolder(drawings);
    auto app = std::make_unique<tevora::AppState>();
    app->dataFolder = folder;
    tevora::resetPredictions(*app, 1, true);
    const std::string target = std::to_string(drawings);
    for (auto _ : state) {
        tevora::AccumulationOutcome outcome = tevora::runAccumulation(*app, game, target);
        benchmark::DoNotOptimize(outcome);
    }
    state.SetComplexityN(drawings);
    std::filesystem::remove_all(folder);
}

void BM_AccumulationRunN4(benchmark::State& state) {
    runFor(state, tevora::Game::N4);
}
void BM_AccumulationRunN3(benchmark::State& state) {
    runFor(state, tevora::Game::N3);
}
BENCHMARK(BM_AccumulationRunN4)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_AccumulationRunN3)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
