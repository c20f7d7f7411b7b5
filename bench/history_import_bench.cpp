#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "exchange/history_import.h"
#include "store/numbers.h"

namespace {

// A 10000-drawing history CSV with a date column, as a spreadsheet would give it.
std::string historyCsv() {
    std::string csv = "draw,date,n3,n4\r\n";
    unsigned seed = 2024;
    auto digits = [&seed](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            text.push_back(static_cast<char>('0' + (seed >> 16) % 10));
        }
        return text;
    };
    for (int n = 1; n <= tevora::kMaxDrawNo; ++n) {
        csv += tevora::decimalText(n) + ",2000-01-01," + digits(3) + "," + digits(4) + "\r\n";
    }
    return csv;
}

// Importing a whole history into an empty folder: every drawing goes through the registration.
void BM_ImportFullHistory(benchmark::State& state) {
    const std::string csv = historyCsv();
    for (auto _ : state) {
        state.PauseTiming();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
        const std::filesystem::path folder = mkdtemp(pattern.data());
        auto app = std::make_unique<tevora::AppState>();
        app->dataFolder = folder;
        state.ResumeTiming();

        const tevora::ImportOutcome outcome =
            tevora::importHistory(*app, tevora::parseHistoryCsv(csv), false);
        benchmark::DoNotOptimize(outcome.counts.added);

        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportFullHistory)->Unit(benchmark::kMillisecond);

// Importing the same file again: every drawing is compared and skipped.
void BM_ImportUnchangedHistory(benchmark::State& state) {
    const std::string csv = historyCsv();
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    auto app = std::make_unique<tevora::AppState>();
    app->dataFolder = folder;
    tevora::importHistory(*app, tevora::parseHistoryCsv(csv), false);
    for (auto _ : state) {
        const tevora::ImportOutcome outcome =
            tevora::importHistory(*app, tevora::parseHistoryCsv(csv), false);
        benchmark::DoNotOptimize(outcome.counts.skipped);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ImportUnchangedHistory)->Unit(benchmark::kMillisecond);

}  // namespace
