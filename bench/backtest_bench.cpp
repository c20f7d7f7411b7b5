#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_history.h"
#include "prediction/backtest.h"
#include "store/column_code.h"

namespace {

using namespace tevora;

// Records with codes and transitions as a registration derives them, from "NNN" + "NNNN" texts.
std::vector<DrawRecord> recordsFrom(const std::vector<std::string>& numbers) {
    std::vector<DrawRecord> records;
    for (const std::string& text : numbers) {
        DrawRecord r;
        r.drawNo = drawNoText(std::to_string(records.size() + 1));
        for (std::size_t c = 0; c < 3; ++c) {
            r.n3Digit[c] = static_cast<int16_t>(text[c] - '0');
            r.n3Code[c] = columnCode(kN3Places[c], r.n3Digit[c]);
            r.n3Trans[c] = records.empty() ? 0 : transition(r.n3Code[c], records.back().n3Code[c]);
        }
        for (std::size_t c = 0; c < 4; ++c) {
            r.n4Digit[c] = static_cast<int16_t>(text[3 + c] - '0');
            r.n4Code[c] = columnCode(kN4Places[c], r.n4Digit[c]);
            r.n4Trans[c] = records.empty() ? 0 : transition(r.n4Code[c], records.back().n4Code[c]);
        }
        records.push_back(r);
    }
    return records;
}

// Lines "draw,date,n3,n4" after a header, as in a public history export; empty if unreadable.
std::vector<DrawRecord> historyFromCsv(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> numbers;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const std::size_t n3 = line.find(',', line.find(',') + 1) + 1;
        if (n3 == 0 || line.size() < n3 + 8) {
            break;
        }
        numbers.push_back(line.substr(n3, 3) + line.substr(n3 + 4, 4));
    }
    return recordsFrom(numbers);
}

// Every drawing of a 7000-drawing history, on the given number of threads.
void BM_BacktestAll7000(benchmark::State& state) {
    const std::vector<DrawRecord> history = bench::variedRecords(7000);
    const BacktestOptions options{static_cast<int>(state.range(0)), nullptr};
    for (auto _ : state) {
        benchmark::DoNotOptimize(backtest(history, kFirstSearchableTarget, 7000, options));
    }
}
BENCHMARK(BM_BacktestAll7000)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// Every target of a history of n drawings on one and on two threads; the searches grow as the
// square of the history. Beside it, the floor: one pass over the records the backtest reads.
void BM_Backtest(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<DrawRecord> history = bench::variedRecords(n);
    const BacktestOptions options{static_cast<int>(state.range(1)), nullptr};
    for (auto _ : state) {
        benchmark::DoNotOptimize(backtest(history, kFirstSearchableTarget, n, options));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_Backtest)
    ->ArgsProduct({{1000, 2000, 5000, 10000}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oNSquared);
BENCHMARK(BM_Backtest)
    ->ArgsProduct({{1000, 2000, 5000, 10000}, {2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oNSquared);

void BM_BacktestFloorOneRead(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<DrawRecord> history = bench::variedRecords(n);
    for (auto _ : state) {
        long long sum = 0;
        for (const DrawRecord& r : history) {
            sum += r.n3Trans[0] + r.n4Trans[3] + r.n3Digit[1] + r.n4Digit[2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_BacktestFloorOneRead)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same over a real history when TEVORA_BENCH_HISTORY names its CSV file.
void BM_BacktestRealHistory(benchmark::State& state) {
    const char* path = std::getenv("TEVORA_BENCH_HISTORY");
    const std::vector<DrawRecord> history =
        path != nullptr ? historyFromCsv(path) : std::vector<DrawRecord>{};
    if (history.size() < static_cast<std::size_t>(kFirstSearchableTarget)) {
        state.SkipWithError("set TEVORA_BENCH_HISTORY to a history CSV to run this");
        return;
    }
    const BacktestOptions options{static_cast<int>(state.range(0)), nullptr};
    const int last = static_cast<int>(history.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(backtest(history, kFirstSearchableTarget, last, options));
    }
}
BENCHMARK(BM_BacktestRealHistory)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
