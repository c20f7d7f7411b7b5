#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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

std::vector<DrawRecord> variedHistory(int n) {
    std::vector<std::string> numbers;
    unsigned seed = 2024;
    for (int d = 0; d < n; ++d) {
        std::string text(7, '0');
        for (char& c : text) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>('0' + (seed >> 16) % 10);
        }
        numbers.push_back(text);
    }
    return recordsFrom(numbers);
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
    const std::vector<DrawRecord> history = variedHistory(7000);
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
