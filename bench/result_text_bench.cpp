#include <benchmark/benchmark.h>

#include <string>

#include "exchange/result_text.h"
#include "store/draw_calendar.h"
#include "store/drawings_due.h"
#include "store/numbers.h"

namespace {

// A history's worth of pasted result lines, as a results page lists them.
std::string pastedLines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        text += "第" + tevora::decimalText(n) + "回 2026年11月3日(火) " +
                tevora::decimalText(100 + n % 900) + " " + tevora::decimalText(1000 + n % 9000) +
                "\n";
    }
    return text;
}

// Reading a paste of a whole history: it should take no longer than the CSV import's reading.
void BM_PastedResultText(benchmark::State& state) {
    const std::string text = pastedLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const tevora::HistoryCsv csv = tevora::parseResultText(text);
        benchmark::DoNotOptimize(csv.drawings.data());
    }
}
BENCHMARK(BM_PastedResultText)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The drawings due, as every window asks on opening and the main window once a minute.
void BM_DrawingsDue(benchmark::State& state) {
    tevora::DrawFacts facts;
    facts.at(7105).date = 20261102;
    const long long now = tevora::dayNumber(20270103) * 86400;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tevora::drawingsDue(facts, 7105, now).dueTo);
    }
}
BENCHMARK(BM_DrawingsDue);

}  // namespace
