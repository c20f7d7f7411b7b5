// Every analysis over 10,000 drawings, the most a history holds: each must stay under 5 ms so
// that the analysis window redraws at once when its range changes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/analyses.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "tests/support/data_file_writer.h"

namespace {

using namespace tevora;

// 10,000 drawings of varied digits, as a read of the history would give them.
AnalysisDrawings fullRange(Game game) {
    AnalysisDrawings drawings;
    drawings.game = game;
    drawings.from = 1;
    drawings.to = kMaxDrawNo;
    unsigned seed = 2024;
    // The two vectors run in parallel: index i of both belongs to drawing i + 1, and from and to
    // above span exactly the drawings added here.
    for (int n = 1; n <= kMaxDrawNo; ++n) {
        DrawnDigits digits{};
        for (int c = 0; c < drawings.columns(); ++c) {
            seed = seed * 1103515245u + 12345u;
            digits[static_cast<std::size_t>(c)] = static_cast<int8_t>((seed >> 16) % 10);
        }
        drawings.digits.push_back(digits);
        drawings.drawNos.push_back(n);
    }
    return drawings;
}

// Builds the drawings once, outside the timed loop, and hands the same ones to each pass. The
// parameter takes the place of tevora::analyse inside this function, so the call below runs
// whichever analysis was passed in.
template <class Analyse>
void run(benchmark::State& state, Analyse analyse) {
    const AnalysisDrawings drawings = fullRange(state.range(0) == 3 ? Game::N3 : Game::N4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(analyse(drawings));
    }
}

void BM_Frequency(benchmark::State& state) {
    run(state, frequencyAnalysis);
}
void BM_Gaps(benchmark::State& state) {
    run(state, gapAnalysis);
}
void BM_Sums(benchmark::State& state) {
    run(state, sumAnalysis);
}
void BM_Repeats(benchmark::State& state) {
    run(state, repeatAnalysis);
}
void BM_Shapes(benchmark::State& state) {
    run(state, shapeAnalysis);
}
// Runs the same function over the same N4 digits as BM_ReadAndAnalyseFullHistory does, so the gap
// between the two times is about what reading the file costs.
void BM_AllFive(benchmark::State& state) {
    run(state, analyse);
}

// What the window does when its range changes: read the whole history file, then analyse it.
void BM_ReadAndAnalyseFullHistory(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    {
        // The block ends the writer's life before the timed reads open the file.
        test::HistoryWriter file(folder);
        std::vector<DrawRecord> records(kMaxDrawNo);
        const AnalysisDrawings drawings = fullRange(Game::N4);
        for (int n = 1; n <= kMaxDrawNo; ++n) {
            // Only the N4 columns are filled, because the reads below ask for that game alone.
            // Within a column the order counts: code and flags come from the digit, and the
            // transition comes from the code.
            DrawRecord& r = records[static_cast<std::size_t>(n - 1)];
            r.drawNo = drawNoText(std::to_string(n));
            for (std::size_t c = 0; c < 4; ++c) {
                r.n4Digit[c] = drawings.digits[static_cast<std::size_t>(n - 1)][c];
                r.n4Code[c] = columnCode(kN4Places[c], r.n4Digit[c]);
                r.n4Odd[c] = oddFlag(r.n4Digit[c]);
                r.n4High[c] = largeFlag(r.n4Digit[c]);
                // Drawing n sits at index n - 1, so its predecessor is at n - 2, already filled
                // because the loop ascends: drawing 2 looks at index 0. Drawing 1 has no
                // predecessor and gets 0.
                r.n4Trans[c] = n == 1 ? 0 : transition(r.n4Code[c], records[n - 2].n4Code[c]);
            }
        }
        file.write(1, records);
    }
    // Kept outside the loop so that the last read's count can be reported beside the time.
    int skipped = 0;
    for (auto _ : state) {
        const DrawingsOutcome read = readDrawings(folder, Game::N4, RangeChoice{});
        skipped = read.drawings->skipped;
        benchmark::DoNotOptimize(analyse(*read.drawings));
    }
    state.counters["skipped"] = skipped;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadAndAnalyseFullHistory)->Unit(benchmark::kMillisecond);

// The argument is the game's number of columns.
BENCHMARK(BM_Frequency)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaps)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sums)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeats)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shapes)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllFive)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
