#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "prediction/approx_run.h"
#include "prediction/approx_search.h"
#include "store/column_code.h"
#include "store/data_files.h"

namespace {

using namespace tevora;

constexpr std::array<ApproxColumn, 7> kColumns = {
    kApproxN3Hundreds, kApproxN3Tens, kApproxN3Ones, kApproxN4Thousands,
    kApproxN4Hundreds, kApproxN4Tens, kApproxN4Ones};

// A working folder with a history of n drawings of varied digits, removed at the end.
class HistoryFolder {
  public:
    explicit HistoryFolder(int n) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        HistoryFile file(path_, OpenMode::ReadWrite);
        unsigned seed = 2024;
        DrawRecord previous;
        for (int d = 1; d <= n; ++d) {
            DrawRecord r;
            r.drawNo = drawNoText(std::to_string(d));
            auto digit = [&seed] {
                seed = seed * 1103515245u + 12345u;
                return static_cast<int16_t>((seed >> 16) % 10);
            };
            for (std::size_t c = 0; c < 3; ++c) {
                r.n3Digit[c] = digit();
                r.n3Code[c] = columnCode(kN3Places[c], r.n3Digit[c]);
                r.n3Trans[c] = d == 1 ? 0 : transition(r.n3Code[c], previous.n3Code[c]);
            }
            for (std::size_t c = 0; c < 4; ++c) {
                r.n4Digit[c] = digit();
                r.n4Code[c] = columnCode(kN4Places[c], r.n4Digit[c]);
                r.n4Trans[c] = d == 1 ? 0 : transition(r.n4Code[c], previous.n4Code[c]);
            }
            file.write(d, r);
            previous = r;
        }
        // One prediction record, so that runs store theirs.
        PredictionFile predictions(path_, OpenMode::ReadWrite);
        predictions.write(1, PredictionRecord{});
    }
    ~HistoryFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::vector<DrawRecord> readAll(const std::filesystem::path& folder, int last) {
    HistoryFile file(folder, OpenMode::Read);
    std::vector<DrawRecord> records(static_cast<std::size_t>(last));
    for (int d = 1; d <= last; ++d) {
        file.read(d, records[static_cast<std::size_t>(d - 1)]);
    }
    return records;
}

std::array<int16_t, 7> inMemorySearches(const std::filesystem::path& folder, int target) {
    const std::vector<DrawRecord> records = readAll(folder, target - 1);
    std::array<int16_t, 7> scaled{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const std::vector<int16_t> byDraw = columnTransitions(records, kColumns[c], target - 1);
        scaled[c] = searchColumn(kColumns[c], target, byDraw)->scaledTransition;
    }
    return scaled;
}

// The search as first written: every transition of every stretch read from the open file.
int16_t literalSearch(HistoryFile& file, ApproxColumn column, int target) {
    const auto trans = [&file, column](int d) {
        DrawRecord r;
        file.read(d, r);
        return searchedTransition(r, column);
    };
    const int base = target - 1;
    std::array<int16_t, 11> recent{};
    int recentSum = 0;
    for (int k = 0; k < 11; ++k) {
        recent[k] = trans(base - k);
        recentSum += recent[k];
    }
    const float mR = stretchMean(recentSum);
    const bool tens = column == kApproxN4Tens || column == kApproxN3Tens;
    float best = -2.0f;
    int bestNewest = 0;
    float bestMean = 0.0f;
    for (int j = 1; j <= base - 12; ++j) {
        const int e = base - j;
        std::array<int16_t, 11> w{};
        int sum = 0;
        for (int k = 0; k < 11; ++k) {
            w[k] = trans(e - k);
            sum += w[k];
        }
        const float mW = stretchMean(sum);
        int16_t sxy = 0, sxx = 0, syy = 0;
        for (int k = 0; k < 11; ++k) {
            const double dw = w[k] - static_cast<double>(mW);
            const double dr = recent[k] - static_cast<double>(mR);
            sxy = roundToInt16(sxy + dw * dr).value_or(sxy);
            sxx = roundToInt16(sxx + dr * dr).value_or(sxx);
            syy = roundToInt16(syy + dw * dw).value_or(syy);
        }
        const long long p = static_cast<long long>(sxx) * syy;
        const float r = p == 0 ? 0.0f : toSingle(sxy / std::sqrt(static_cast<double>(p)));
        if (tens ? r >= best : r > best) {
            best = r;
            bestNewest = e;
            bestMean = mW;
        }
    }
    return scaleContinuation(trans(bestNewest + 1), mR, bestMean);
}

std::array<int16_t, 7> literalSearches(const std::filesystem::path& folder, int target) {
    HistoryFile file(folder, OpenMode::Read);
    std::array<int16_t, 7> scaled{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        scaled[c] = literalSearch(file, kColumns[c], target);
    }
    return scaled;
}

void BM_ReadHistoryOnce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HistoryFolder folder(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(folder.path(), n));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ReadHistoryOnce)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The seven searches of an N3 and an N4 run for the drawing after the last, reading once.
void BM_SevenSearchesInMemory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HistoryFolder folder(n);
    if (inMemorySearches(folder.path(), n + 1) != literalSearches(folder.path(), n + 1)) {
        state.SkipWithError("in-memory and literal searches differ");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(inMemorySearches(folder.path(), n + 1));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SevenSearchesInMemory)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SevenSearchesLiteral(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HistoryFolder folder(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(literalSearches(folder.path(), n + 1));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SevenSearchesLiteral)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A whole N4 run (four searches, candidates, store) for drawing 10000 after 9999 drawings.
void BM_N4Run(benchmark::State& state) {
    HistoryFolder folder(9999);
    AppState app;
    app.dataFolder = folder.path();
    app.recordCount = 9999;
    for (auto _ : state) {
        benchmark::DoNotOptimize(runApproxPrediction(app, Game::N4, "10000"));
    }
}
BENCHMARK(BM_N4Run)->Unit(benchmark::kMillisecond);

}  // namespace
