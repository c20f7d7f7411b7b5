#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "store/draw_facts.h"
#include "store/draw_record.h"

namespace tevora::bench {

// The history sizes a benchmark runs at, 1000, 5000 and 10000 drawings, in milliseconds and with
// a linear fit: BENCHMARK(...)->Apply(overHistorySizes).
void overHistorySizes(benchmark::internal::Benchmark* b);

// Drawings 1..n of varied digits, with everything else as a registration derives it; the same
// for every call.
std::vector<DrawRecord> variedRecords(int n);

// The facts of the shipped history and payouts files.
const DrawFacts& shippedFacts();
// Those of drawings 1..n: beyond the shipped ones, each repeats the numbers and payouts of the
// drawing 3000 before it, with no date.
DrawFacts factsOf(int n);

// A temporary data folder holding variedRecords(n) as its history and a prediction file that
// takes stores; removed at the end.
class DataFolder {
  public:
    explicit DataFolder(int n);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A row of the goals: job and its floor run in turn at every iteration, so that both see the
// machine alike. The row's time is the job's; beside it stand the floor's time (floor_ms), the
// ratio of the two and the goal for that ratio. Register with ->UseManualTime().
void besideFloor(benchmark::State& state, double goal, const std::function<void()>& job,
                 const std::function<void()>& floor);

}  // namespace tevora::bench
