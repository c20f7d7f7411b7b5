#include "bench/bench_history.h"
#include "tests/support/data_file_writer.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "store/column_code.h"
#include "store/data_files.h"
#include "store/history_repair.h"

namespace tevora::bench {

void overHistorySizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

std::vector<DrawRecord> variedRecords(int n) {
    std::vector<DrawRecord> records;
    unsigned seed = 2024;
    auto digit = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int16_t>((seed >> 16) % 10);
    };
    for (int d = 1; d <= n; ++d) {
        DrawRecord r;
        r.drawNo = drawNoText(std::to_string(d));
        for (std::size_t c = 0; c < 3; ++c) {
            r.n3Digit[c] = digit();
            r.n3Code[c] = columnCode(kN3Places[c], r.n3Digit[c]);
            r.n3Trans[c] = d == 1 ? 0 : transition(r.n3Code[c], records.back().n3Code[c]);
        }
        for (std::size_t c = 0; c < 4; ++c) {
            r.n4Digit[c] = digit();
            r.n4Code[c] = columnCode(kN4Places[c], r.n4Digit[c]);
            r.n4Trans[c] = d == 1 ? 0 : transition(r.n4Code[c], records.back().n4Code[c]);
        }
        // The flags too, so that every drawing is whole, as the backtest and the record ask.
        records.push_back(*repairedRecord(r, records.empty() ? DrawRecord{} : records.back(), d));
    }
    return records;
}

DataFolder::DataFolder(int n) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    test::HistoryWriter(path_).write(1, variedRecords(n));
    // One prediction record, so that runs store theirs.
    test::PredictionWriter(path_).write(1, PredictionRecord{});
}

DataFolder::~DataFolder() {
    std::filesystem::remove_all(path_);
}

void besideFloor(benchmark::State& state, double goal, const std::function<void()>& job,
                 const std::function<void()>& floor) {
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> jobTime{0};
    std::chrono::duration<double> floorTime{0};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        job();
        const Clock::time_point between = Clock::now();
        floor();
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
        jobTime += between - start;
        floorTime += end - between;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorTime.count() * 1000.0 / runs;
    state.counters["ratio"] = floorTime.count() > 0.0 ? jobTime.count() / floorTime.count() : 0.0;
    state.counters["goal"] = goal;
}

}  // namespace tevora::bench
