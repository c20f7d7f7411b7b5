// The backtest, the live record and the record window's run beside floors of their own: the
// same arithmetic written as one plain loop, with nothing shared, no pool, no report. The goals:
// the backtest within 1.5x of its floor on one thread and on two, the live record and the
// record window's run within 2x.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "bench/bench_history.h"
#include "prediction/accumulation_run.h"
#include "prediction/approx_run.h"
#include "prediction/approx_search.h"
#include "prediction/backtest.h"
#include "prediction/transition_counters.h"
#include "record/live_record.h"
#include "record/record_view.h"
#include "store/data_files.h"
#include "tests/support/data_file_writer.h"

namespace {

using namespace tevora;

constexpr int kDrawings = 9999;

std::vector<ColumnStretches> stretchesOf(std::span<const DrawRecord> history) {
    std::vector<ColumnStretches> stretches;
    const int last = static_cast<int>(history.size());
    constexpr int kColumns = std::tuple_size_v<decltype(AppState::approxSearchResults)>;
    for (int c = 0; c < kColumns; ++c) {
        stretches.emplace_back(columnTransitions(history, static_cast<ApproxColumn>(c), last),
                               last);
    }
    return stretches;
}

// Every target of first..last predicted and compared in turn from one state: the work of the
// backtest and nothing else. Returns the straight hits, so that nothing is left out.
int floorRun(std::span<const DrawRecord> history, const std::vector<ColumnStretches>& stretches,
             int first, int last) {
    auto state = std::make_unique<AppState>();
    SearchScratch scratch;
    int hits = 0;
    for (int target = first; target <= last; ++target) {
        const auto before = history.first(static_cast<std::size_t>(target - 1));
        state->predictionSet = resetPredictionRecord(target).candidates;
        for (Game game : {Game::N3, Game::N4}) {
            for (ApproxColumn column : approxColumnsOf(game)) {
                const auto c = static_cast<std::size_t>(column);
                state->approxSearchResults[c] =
                    searchStretches(column, target, stretches[c], scratch)
                        .value_or(ColumnSearchResult{});
            }
            placeApproxCandidates(*state, game, before.back());
            if (target == first) {
                countTransitionsIn(*state, game, before);
            } else {
                addLatestTransitionsForNext(*state, game, before);
            }
            predictFromTransitions(*state, game, before);
        }
        for (PredictionRun method : kContinuousOrder) {
            hits += compareCandidates(state->predictionSet, method,
                                      history[static_cast<std::size_t>(target - 1)])
                        .straight;
        }
    }
    return hits;
}

// The floor on one or two threads; two split the targets where the searches' cost, which grows
// with the target, is even.
void BM_BacktestFloor(benchmark::State& state) {
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    const int threads = static_cast<int>(state.range(0));
    const int first = kFirstSearchableTarget;
    for (auto _ : state) {
        const std::vector<ColumnStretches> stretches = stretchesOf(history);
        if (threads == 1) {
            benchmark::DoNotOptimize(floorRun(history, stretches, first, kDrawings));
            continue;
        }
        const int split = static_cast<int>(
            std::sqrt((static_cast<double>(first) * first + double{kDrawings} * kDrawings) / 2));
        int early = 0;
        std::thread other([&] { early = floorRun(history, stretches, first, split); });
        const int late = floorRun(history, stretches, split + 1, kDrawings);
        other.join();
        benchmark::DoNotOptimize(early + late);
    }
}
BENCHMARK(BM_BacktestFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BacktestBesideItsFloor(benchmark::State& state) {
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    const BacktestOptions options{static_cast<int>(state.range(0)), nullptr};
    for (auto _ : state) {
        benchmark::DoNotOptimize(backtest(history, kFirstSearchableTarget, kDrawings, options));
    }
}
BENCHMARK(BM_BacktestBesideItsFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stored predictions for every target: what the backtest gives, as 連続予想 would have stored.
std::vector<PredictionRecord> storedPredictions(std::span<const DrawRecord> history) {
    const BacktestReport report = backtest(history, kFirstSearchableTarget,
                                           static_cast<int>(history.size()), BacktestOptions{});
    std::vector<PredictionRecord> predictions(history.size());
    for (const BacktestTarget& t : report.targets) {
        predictions[static_cast<std::size_t>(t.target - 1)] =
            storedPredictionRecord(t.target, t.candidates, {});
    }
    return predictions;
}

// The live record's floor: each stored prediction compared once per method.
void BM_LiveRecordFloor(benchmark::State& state) {
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    const std::vector<PredictionRecord> predictions = storedPredictions(history);
    for (auto _ : state) {
        int hits = 0;
        for (std::size_t d = kFirstSearchableTarget - 1; d < history.size(); ++d) {
            for (PredictionRun method : kContinuousOrder) {
                hits += compareCandidates(predictions[d].candidates, method, history[d]).straight;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_LiveRecordFloor)->Unit(benchmark::kMillisecond);

void BM_LiveRecordBesideItsFloor(benchmark::State& state) {
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    const std::vector<PredictionRecord> predictions = storedPredictions(history);
    const std::vector<StoreTiming> timings(predictions.size(), StoreTiming::Honest);
    std::size_t targets = 0;
    for (auto _ : state) {
        const RecordReport report = liveRecord(history, predictions, timings, 1, kDrawings);
        targets = report.targets.size();
        benchmark::DoNotOptimize(report);
    }
    state.counters["targets"] = static_cast<double>(targets);
}
BENCHMARK(BM_LiveRecordBesideItsFloor)->Unit(benchmark::kMillisecond);

// The record window's run of its default range (the last 1000 drawings), from the files, on two
// threads; its floor is the backtest floor of those targets and the live floor.
void BM_RecordWindowRunFloor(benchmark::State& state) {
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    const std::vector<PredictionRecord> predictions = storedPredictions(history);
    const int first = kDrawings - kDefaultRecordTargets + 1;
    for (auto _ : state) {
        const std::vector<ColumnStretches> stretches = stretchesOf(history);
        const int split = first + kDefaultRecordTargets / 2;
        int early = 0;
        std::thread other([&] { early = floorRun(history, stretches, first, split); });
        int hits = floorRun(history, stretches, split + 1, kDrawings);
        other.join();
        for (std::size_t d = kFirstSearchableTarget - 1; d < history.size(); ++d) {
            for (PredictionRun method : kContinuousOrder) {
                hits += compareCandidates(predictions[d].candidates, method, history[d]).straight;
            }
        }
        benchmark::DoNotOptimize(early + hits);
    }
}
BENCHMARK(BM_RecordWindowRunFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecordWindowRunBesideItsFloor(benchmark::State& state) {
    const bench::DataFolder folder(kDrawings);
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    test::PredictionWriter(folder.path()).write(1, storedPredictions(history));
    RecordRunOptions options;
    options.threads = 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(recordView(folder.path(), std::nullopt, std::nullopt, options));
    }
}
BENCHMARK(BM_RecordWindowRunBesideItsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
