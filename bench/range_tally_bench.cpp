/*
 * Times an N4 tally asked for drawings 1 to 10000. A history is first written into a new temporary
 * folder, outside the timed loop; each iteration then tallies from that folder through the same
 * AppState, and the folder is deleted after the last one.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "statistics/range_tally.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "tests/support/data_file_writer.h"

namespace {

// An N4 tally over a full 10000-drawing history, the largest range a user can ask for.
void BM_RangeTallyFullHistory(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    {
        // The inner scope destroys the writer before the timed loop starts reading.
        tevora::test::HistoryWriter file(folder);
        tevora::DrawRecord record;
        for (int n = 1; n <= tevora::kMaxDrawNo; ++n) {
            for (int c = 0; c < 4; ++c) {
                // Multipliers 3 to 6 give each column its own pattern: drawing 7 gets 1, 8, 5, 2.
                record.n4Digit[c] = static_cast<int16_t>((n * (c + 3)) % 10);
                record.n4Odd[c] = tevora::oddFlag(record.n4Digit[c]);
                record.n4High[c] = tevora::largeFlag(record.n4Digit[c]);
            }
            file.write(n, record);
        }
    }
    auto app = std::make_unique<tevora::AppState>();
    app->dataFolder = folder;
    for (auto _ : state) {
        const tevora::TallyOutcome outcome =
            tevora::rangeTally(*app, tevora::Game::N4, "1", "10000", tevora::RangeChecks::Apply);
        benchmark::DoNotOptimize(outcome);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RangeTallyFullHistory)->Unit(benchmark::kMillisecond);

}  // namespace
