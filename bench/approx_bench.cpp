/*
 * Times the seven column searches in several forms, and one whole N4 run. Records become a list of
 * transitions per column, a search finds the past stretch of eleven that correlates best with the
 * latest eleven, and the transition that followed it is scaled into the result. The literal and
 * floating-point forms serve as references: two of the benchmarks compare results before timing
 * and report an error instead of a time if they differ. The forms must therefore share their
 * rounding, order of additions and tie rule.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_history.h"
#include "prediction/approx_run.h"
#include "prediction/approx_search.h"
#include "store/column_code.h"
#include "store/data_files.h"

namespace {

using namespace tevora;

// Every form walks the columns in this order, so position c means the same column in each result
// array and whole arrays can be compared.
constexpr std::array<ApproxColumn, 7> kColumns = {
    kApproxN3Hundreds, kApproxN3Tens, kApproxN3Ones, kApproxN4Thousands,
    kApproxN4Hundreds, kApproxN4Tens, kApproxN4Ones};

using HistoryFolder = bench::DataFolder;

// Drawing d lands at index d - 1, since the file counts drawings from 1.
std::vector<DrawRecord> readAll(const std::filesystem::path& folder, int last) {
    HistoryFile file(folder, OpenMode::Read);
    std::vector<DrawRecord> records(static_cast<std::size_t>(last));
    for (int d = 1; d <= last; ++d) {
        file.read(d, records[static_cast<std::size_t>(d - 1)]);
    }
    return records;
}

// Includes the file read, unlike searchesOf. It stops at the drawing before the target, so the
// target's own digits cannot enter. The target must be far enough on for each search to give a
// result; the benchmarks start at 1001.
std::array<int16_t, 7> inMemorySearches(const std::filesystem::path& folder, int target) {
    const std::vector<DrawRecord> records = readAll(folder, target - 1);
    std::array<int16_t, 7> scaled{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const std::vector<int16_t> byDraw = columnTransitions(records, kColumns[c], target - 1);
        scaled[c] = searchColumn(kColumns[c], target, byDraw)->scaledTransition;
    }
    return scaled;
}

// The search as first written: every stretch's sums in floating point, every correlation.
template <class TransitionOf>
int16_t literalSearch(const TransitionOf& trans, ApproxColumn column, int target) {
    // The latest known drawing. Stretches are held newest first, so with base 1000 recent[0] is
    // drawing 1000 and recent[10] is drawing 990.
    const int base = target - 1;
    std::array<int16_t, 11> recent{};
    int recentSum = 0;
    for (int k = 0; k < 11; ++k) {
        recent[k] = trans(base - k);
        recentSum += recent[k];
    }
    const float mR = stretchMean(recentSum);
    const bool tens = column == kApproxN4Tens || column == kApproxN3Tens;
    // Below -1, the lowest a true correlation reaches, so the first stretch is taken even when its
    // r is 0 or negative.
    float best = -2.0f;
    int bestNewest = 0;
    float bestMean = 0.0f;
    // Candidates go back one drawing at a time and may overlap the recent stretch. The last has e
    // = 12 and reaches down to drawing 2, which leaves out drawing 1, whose transition has no
    // predecessor. With base 1000 that makes 988 candidates.
    for (int j = 1; j <= base - 12; ++j) {
        const int e = base - j;
        std::array<int16_t, 11> w{};
        int sum = 0;
        for (int k = 0; k < 11; ++k) {
            w[k] = trans(e - k);
            sum += w[k];
        }
        const float mW = stretchMean(sum);
        // The sums are whole numbers, rounded after each addition, so a sum of 10 that gains 0.3
        // stays 10 however often that happens. The order of k is thus part of the result. Where
        // roundToInt16 gives no value, the addition is dropped and the sum stays as it was.
        int16_t sxy = 0, sxx = 0, syy = 0;
        for (int k = 0; k < 11; ++k) {
            const double dw = w[k] - static_cast<double>(mW);
            const double dr = recent[k] - static_cast<double>(mR);
            sxy = roundToInt16(sxy + dw * dr).value_or(sxy);
            sxx = roundToInt16(sxx + dr * dr).value_or(sxx);
            syy = roundToInt16(syy + dw * dw).value_or(syy);
        }
        // Zero when either stretch has no spread left after rounding, for instance when all its
        // transitions are equal; r is then set to 0 instead of dividing by zero.
        const long long p = static_cast<long long>(sxx) * syy;
        const float r = p == 0 ? 0.0f : toSingle(sxy / std::sqrt(static_cast<double>(p)));
        // On a tie the tens columns move on to the older stretch, while the others keep the newer
        // one found first.
        if (tens ? r >= best : r > best) {
            best = r;
            bestNewest = e;
            bestMean = mW;
        }
    }
    // The drawing after the best stretch is already known: j starts at 1, so bestNewest + 1 is at
    // most base.
    return scaleContinuation(trans(bestNewest + 1), mR, bestMean);
}

// Every transition read from the open file, as the rules describe it.
std::array<int16_t, 7> literalSearches(const std::filesystem::path& folder, int target) {
    HistoryFile file(folder, OpenMode::Read);
    std::array<int16_t, 7> scaled{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        // Each call reads a whole record again. With 1000 drawings one column takes 988 x 11 reads
        // for the candidates, 11 for the recent stretch and 1 for the continuation, 10880 in all.
        const auto trans = [&file, column = kColumns[c]](int d) {
            DrawRecord r;
            file.read(d, r);
            return searchedTransition(r, column);
        };
        scaled[c] = literalSearch(trans, kColumns[c], target);
    }
    return scaled;
}

// The seven searches over records already in memory.
std::array<int16_t, 7> searchesOf(std::span<const DrawRecord> records, int target) {
    std::array<int16_t, 7> scaled{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const std::vector<int16_t> byDraw = columnTransitions(records, kColumns[c], target - 1);
        scaled[c] = searchColumn(kColumns[c], target, byDraw)->scaledTransition;
    }
    return scaled;
}

// The search as it stood before the integer sums: the candidate stretch slides one drawing
// back, its sums are formed in floating point and rounded after every addition.
int16_t floatFormSearch(const std::vector<int16_t>& t, ApproxColumn column, int target) {
    // The vector is indexed by drawing number, not by position in the records, so t[base] is the
    // latest drawing's transition.
    const int base = target - 1;
    std::array<double, 11> recent{};
    int recentSum = 0;
    for (int k = 0; k < 11; ++k) {
        recentSum += t[static_cast<std::size_t>(base - k)];
    }
    const float mR = stretchMean(recentSum);
    // The recent stretch is the same for every candidate, so its deviations and their squares are
    // summed once here, where literalSearch repeats them each time.
    double sxxSum = 0;
    for (int k = 0; k < 11; ++k) {
        recent[k] = t[static_cast<std::size_t>(base - k)] - static_cast<double>(mR);
        sxxSum = addRounded(sxxSum, recent[k] * recent[k]);
    }
    const int16_t sxx = roundToInt16(sxxSum).value_or(0);
    std::array<int16_t, 11> w{};
    int windowSum = 0;
    // Filled for e = base - 1, the first candidate, which is why the loop slides only from j = 2
    // on.
    for (int k = 0; k < 11; ++k) {
        w[k] = t[static_cast<std::size_t>(base - 1 - k)];
        windowSum += w[k];
    }
    const bool tens = column == kApproxN4Tens || column == kApproxN3Tens;
    float best = -2.0f;
    int bestNewest = 0;
    float bestMean = 0.0f;
    for (int j = 1; j <= base - 12; ++j) {
        const int e = base - j;
        if (j > 1) {
            // Drops the newest transition, moves the rest forward and appends the next older one.
            // With base 1000, j = 2 turns drawings 999..989 into 998..988. The running sum is an
            // integer, so sliding adds no rounding error.
            windowSum -= w[0];
            for (int k = 0; k + 1 < 11; ++k) {
                w[k] = w[k + 1];
            }
            w[10] = t[static_cast<std::size_t>(e - 10)];
            windowSum += w[10];
        }
        const float mW = stretchMean(windowSum);
        double sxy = 0, syy = 0;
        for (int k = 0; k < 11; ++k) {
            const double dw = w[k] - static_cast<double>(mW);
            sxy = addRounded(sxy, dw * recent[k]);
            syy = addRounded(syy, dw * dw);
        }
        const long long p = static_cast<long long>(sxx) * roundToInt16(syy).value_or(0);
        const float r =
            p == 0 ? 0.0f
                   : toSingle(roundToInt16(sxy).value_or(0) / std::sqrt(static_cast<double>(p)));
        // Has to match the tie rule in literalSearch, or equal correlations would pick different
        // stretches.
        if (tens ? r >= best : r > best) {
            best = r;
            bestNewest = e;
            bestMean = mW;
        }
    }
    return scaleContinuation(t[static_cast<std::size_t>(bestNewest + 1)], mR, bestMean);
}

std::array<int16_t, 7> floatFormSearchesOf(std::span<const DrawRecord> records, int target) {
    std::array<int16_t, 7> scaled{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const std::vector<int16_t> byDraw = columnTransitions(records, kColumns[c], target - 1);
        scaled[c] = floatFormSearch(byDraw, kColumns[c], target);
    }
    return scaled;
}

// The reading share of BM_SevenSearchesInMemory, measured alone.
void BM_ReadHistoryOnce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HistoryFolder folder(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(folder.path(), n));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ReadHistoryOnce)->Apply(bench::overHistorySizes);

// The seven searches of an N3 and an N4 run for the drawing after the last, reading once.
void BM_SevenSearchesInMemory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HistoryFolder folder(n);
    // Checked before the loop, so the slow literal search does not count in the time, though it
    // lengthens the setup at large sizes.
    if (inMemorySearches(folder.path(), n + 1) != literalSearches(folder.path(), n + 1)) {
        state.SkipWithError("in-memory and literal searches differ");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(inMemorySearches(folder.path(), n + 1));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SevenSearchesInMemory)->Apply(bench::overHistorySizes);

// The seven searches over records already read, by the given form of the search.
template <std::array<int16_t, 7> (*Searches)(std::span<const DrawRecord>, int)>
void sevenSearches(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HistoryFolder folder(n);
    const std::vector<DrawRecord> records = readAll(folder.path(), n);
    // Compares both forms whichever one is being timed, so neither time is reported unless they
    // agree.
    if (searchesOf(records, n + 1) != floatFormSearchesOf(records, n + 1)) {
        state.SkipWithError("integer and floating-point searches differ");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Searches(records, n + 1));
    }
    state.SetComplexityN(n);
}

void BM_SevenSearches(benchmark::State& state) {
    sevenSearches<searchesOf>(state);
}
BENCHMARK(BM_SevenSearches)->Apply(bench::overHistorySizes);

void BM_SevenSearchesFloatForm(benchmark::State& state) {
    sevenSearches<floatFormSearchesOf>(state);
}
BENCHMARK(BM_SevenSearchesFloatForm)->Apply(bench::overHistorySizes);

// Has no check of its own; BM_SevenSearchesInMemory compares this form's results at the same
// sizes.
void BM_SevenSearchesLiteral(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HistoryFolder folder(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(literalSearches(folder.path(), n + 1));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SevenSearchesLiteral)->Apply(bench::overHistorySizes);

// A whole N4 run (four searches, candidates, store) for drawing 10000 after 9999 drawings.
void BM_N4Run(benchmark::State& state) {
    HistoryFolder folder(9999);
    AppState app;
    app.dataFolder = folder.path();
    // Set by hand to match the folder's history, since nothing here loads it into the state.
    app.recordCount = 9999;
    for (auto _ : state) {
        benchmark::DoNotOptimize(runApproxPrediction(app, Game::N4, "10000"));
    }
}
BENCHMARK(BM_N4Run)->Unit(benchmark::kMillisecond);

}  // namespace
