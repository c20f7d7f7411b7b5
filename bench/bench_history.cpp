/*
 * Supplies benchmarks with repeatable input and a paired timer. Synthetic drawings come from a
 * fixed-seed generator and can be written to a temporary folder that lives as long as its object.
 * Real drawings are loaded from the shipped CSV files on first use, kept for the process, and
 * copied when a benchmark wants another length. The timer runs a job and its floor back to back
 * and reports through the benchmark's counters.
 */
#include "bench/bench_history.h"
#include "tests/support/data_file_writer.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "exchange/facts_import.h"
#include "exchange/history_csv.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "store/history_repair.h"

namespace tevora::bench {

// The linear fit takes its n from state.SetComplexityN, which the benchmark body has to call
// itself.
void overHistorySizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

std::vector<DrawRecord> variedRecords(int n) {
    std::vector<DrawRecord> records;
    unsigned seed = 2024;
    auto digit = [&seed] {
        // Unsigned arithmetic wraps, and the digit comes from the upper bits because the low bits
        // of such a generator repeat in short cycles. The first step turns 2024 into 131874305,
        // whose upper half is 2012, giving digit 2.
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

const DrawFacts& shippedFacts() {
    static const DrawFacts facts = [] {
        DrawFacts f;
        mergeDrawFacts(
            f, readHistoryFiles({std::string(TEVORA_SHIPPED_DATA) + "/numbers-history.csv"}));
        // The payouts go only to drawings the history holds, with the same numbers.
        std::vector<DrawRecord> stored(f.drawings.size());
        // Built from the first merge's result, so that merge must come first; index 0 becomes
        // drawing 1.
        for (std::size_t i = 0; i < stored.size(); ++i) {
            stored[i].drawNo = drawNoText(std::to_string(i + 1));
            for (std::size_t p = 0; p < 4; ++p) {
                if (p < 3) {
                    stored[i].n3Digit[p] = static_cast<int16_t>(f.drawings[i].n3[p] - '0');
                }
                stored[i].n4Digit[p] = static_cast<int16_t>(f.drawings[i].n4[p] - '0');
            }
        }
        mergeDrawFacts(
            f, readHistoryFiles({std::string(TEVORA_SHIPPED_DATA) + "/numbers-payouts.csv"}),
            stored);
        return f;
    }();
    return facts;
}

DrawFacts factsOf(int n) {
    DrawFacts facts = shippedFacts();
    facts.drawings.resize(static_cast<std::size_t>(n));
    const std::size_t shipped = shippedFacts().drawings.size();
    for (std::size_t i = shipped; i < facts.drawings.size(); ++i) {
        // Going upwards lets a copy serve as a source: with 6000 shipped, index 9000 copies index
        // 6000, itself a copy of 3000. Growing past the shipped count needs at least 3000 shipped
        // drawings.
        facts.drawings[i] = facts.drawings[i - 3000];
        facts.drawings[i].date = 0;
    }
    return facts;
}

DataFolder::DataFolder(int n) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-bench-XXXXXX").string();
    // mkdtemp writes the final name into pattern itself, hence the writable string.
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
    // Dividing the sums weighs long iterations more: jobs of 2 and 4 ms over floors of 1 and 4 ms
    // give 6 / 5 = 1.2, not the mean ratio 1.5.
    state.counters["ratio"] = floorTime.count() > 0.0 ? jobTime.count() / floorTime.count() : 0.0;
    state.counters["goal"] = goal;
}

}  // namespace tevora::bench
