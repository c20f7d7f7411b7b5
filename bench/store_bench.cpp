/*
 * Times opening a history file and reading its records in ascending order. The temporary folder is
 * filled once before the timed loop and removed after it, while the open sits inside the loop and
 * so counts in each iteration.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/data_files.h"
#include "tests/support/data_file_writer.h"

namespace {

// Reading a full 10000-drawing history record by record, as the windows do.
void BM_ReadFullHistory(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer.
    const std::filesystem::path folder = mkdtemp(pattern.data());
    {
        tevora::test::HistoryWriter file(folder);
        tevora::DrawRecord record;
        for (int n = 1; n <= tevora::kMaxDrawNo; ++n) {
            file.write(n, record);
        }
    }
    for (auto _ : state) {
        tevora::HistoryFile file(folder, tevora::OpenMode::Read);
        tevora::DrawRecord record;
        for (int n = 1; n <= file.recordCount(); ++n) {
            file.read(n, record);
        }
        benchmark::DoNotOptimize(record);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadFullHistory)->Unit(benchmark::kMillisecond);

}  // namespace
