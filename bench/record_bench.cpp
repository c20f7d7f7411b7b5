#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "record/method_record.h"
#include "store/history_check.h"

namespace {

using namespace tevora;

// n drawings of pseudo-random digits, with everything else derived as a registration would.
std::vector<DrawRecord> historyOf(int n) {
    std::vector<DrawRecord> history;
    unsigned seed = 7;
    for (int d = 1; d <= n; ++d) {
        DrawRecord record;
        auto digit = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int16_t>((seed >> 20) % 10);
        };
        for (auto& x : record.n3Digit) {
            x = digit();
        }
        for (auto& x : record.n4Digit) {
            x = digit();
        }
        history.push_back(
            *repairedRecord(record, history.empty() ? DrawRecord{} : history.back(), d));
    }
    return history;
}

// The record window's backtest of the last 1000 of 7000 drawings, tables and money included,
// on two threads: it should take under a second.
void BM_RecordLast1000(benchmark::State& state) {
    const std::vector<DrawRecord> history = historyOf(7000);
    RecordRunOptions options;
    options.threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(recordBacktest(history, 6001, 7000, options));
    }
}
BENCHMARK(BM_RecordLast1000)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// From a cancel in the middle of a whole-history run to its end: it should stay under 100 ms.
void BM_RecordCancel(benchmark::State& state) {
    const std::vector<DrawRecord> history = historyOf(7000);
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        RecordRunOptions options;
        options.threads = 2;
        options.cancel = &cancel;
        std::thread run([&] { recordBacktest(history, std::nullopt, std::nullopt, options); });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto pressed = std::chrono::steady_clock::now();
        cancel = true;
        run.join();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
    }
}
BENCHMARK(BM_RecordCancel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
