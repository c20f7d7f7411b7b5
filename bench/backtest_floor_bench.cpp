// The backtest, the live record and the record window's run beside floors of their own: the
// same arithmetic written as one plain loop, with nothing shared, no pool, no report. The goals:
// the backtest within 1.5x of its floor on one thread, on two and on every processor, a range of
// it too (its verdict reads every target after the early period, so its floor is the whole run);
// the live record and the record window's run within 2x. The BM_Goal rows print each beside its
// floor, their ratio and the goal.

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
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
#include "store/platform.h"
#include "store/store_marks.h"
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

// The floor on the given threads, the targets split where the searches' cost, which grows with
// the target, is even.
int floorOnThreads(std::span<const DrawRecord> history, int first, int last, int threads) {
    const std::vector<ColumnStretches> stretches = stretchesOf(history);
    std::vector<int> ends;
    for (int t = 1; t < threads; ++t) {
        const double share = static_cast<double>(t) / threads;
        ends.push_back(static_cast<int>(std::sqrt(
            static_cast<double>(first) * first +
            share * (static_cast<double>(last) * last - static_cast<double>(first) * first))));
    }
    ends.push_back(last);
    std::vector<int> hits(ends.size(), 0);
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < ends.size(); ++t) {
        pool.emplace_back(
            [&, t] { hits[t] = floorRun(history, stretches, ends[t - 1] + 1, ends[t]); });
    }
    hits[0] = floorRun(history, stretches, first, ends[0]);
    for (std::thread& thread : pool) {
        thread.join();
    }
    int total = 0;
    for (int h : hits) {
        total += h;
    }
    return total;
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
int liveFloor(std::span<const DrawRecord> history, std::span<const PredictionRecord> predictions) {
    int hits = 0;
    for (std::size_t d = kFirstSearchableTarget - 1; d < history.size(); ++d) {
        for (PredictionRun method : kContinuousOrder) {
            hits += compareCandidates(predictions[d].candidates, method, history[d]).straight;
        }
    }
    return hits;
}

void BM_LiveRecordFloor(benchmark::State& state) {
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    const std::vector<PredictionRecord> predictions = storedPredictions(history);
    for (auto _ : state) {
        benchmark::DoNotOptimize(liveFloor(history, predictions));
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
        hits += liveFloor(history, predictions);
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

// The backtest as the command line runs it (its early period and verdict), on one processor, two
// or (0) every one the process may use, beside the floor on as many threads.
void BM_GoalBacktest(benchmark::State& state) {
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    RecordRunOptions options;
    options.threads = static_cast<int>(state.range(0));
    const int threads = workerThreadCount(options.threads);
    bench::besideFloor(
        state, 1.5,
        [&] {
            benchmark::DoNotOptimize(recordBacktest(history, std::nullopt, std::nullopt, options));
        },
        [&] {
            benchmark::DoNotOptimize(
                floorOnThreads(history, kFirstSearchableTarget, kDrawings, threads));
        });
    state.counters["threads"] = threads;
}
BENCHMARK(BM_GoalBacktest)->Arg(1)->Arg(2)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// backtest --from 9000 on every processor: its verdict counts every target after the early
// period, so its floor is the whole run.
void BM_GoalBacktestFrom9000(benchmark::State& state) {
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    const int threads = workerThreadCount(0);
    bench::besideFloor(
        state, 1.5, [&] { benchmark::DoNotOptimize(recordBacktest(history, 9000, std::nullopt)); },
        [&] {
            benchmark::DoNotOptimize(
                floorOnThreads(history, kFirstSearchableTarget, kDrawings, threads));
        });
}
BENCHMARK(BM_GoalBacktestFrom9000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The stored predictions written with marks that say each was stored before its drawing, as
// 連続予想 run on the evening before every drawing leaves them.
void writeHonestPredictions(const std::filesystem::path& folder,
                            const std::vector<PredictionRecord>& predictions) {
    test::PredictionWriter(folder).write(1, predictions);
    std::map<int, StoreMark> marks;
    for (std::size_t d = kFirstSearchableTarget - 1; d < predictions.size(); ++d) {
        marks[static_cast<int>(d) + 1] = {true, predictionDigest(predictions[d])};
    }
    std::ofstream(folder / kStoreMarkFileName, std::ios::binary) << storeMarkText(marks);
}

std::vector<char> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// backtest --live from the files; its floor reads both files whole and compares each stored
// prediction once per method.
void BM_GoalLiveRecord(benchmark::State& state) {
    const bench::DataFolder folder(kDrawings);
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    const std::vector<PredictionRecord> predictions = storedPredictions(history);
    writeHonestPredictions(folder.path(), predictions);
    bench::besideFloor(
        state, 2.0,
        [&] { benchmark::DoNotOptimize(runLiveRecord(folder.path(), std::nullopt, std::nullopt)); },
        [&] {
            benchmark::DoNotOptimize(fileBytes(folder.path() / kHistoryFileName).size() +
                                     fileBytes(folder.path() / kPredictionFileName).size());
            benchmark::DoNotOptimize(liveFloor(history, predictions));
        });
}
BENCHMARK(BM_GoalLiveRecord)->UseManualTime()->Unit(benchmark::kMillisecond);

// 成績 opened: its run from the files on every processor, beside the whole backtest's floor (its
// verdict and early period read every target) and the live floor.
void BM_GoalRecordWindow(benchmark::State& state) {
    const bench::DataFolder folder(kDrawings);
    const std::vector<DrawRecord> history = bench::variedRecords(kDrawings);
    const std::vector<PredictionRecord> predictions = storedPredictions(history);
    writeHonestPredictions(folder.path(), predictions);
    const int threads = workerThreadCount(0);
    bench::besideFloor(
        state, 2.0,
        [&] { benchmark::DoNotOptimize(recordView(folder.path(), std::nullopt, std::nullopt)); },
        [&] {
            benchmark::DoNotOptimize(
                floorOnThreads(history, kFirstSearchableTarget, kDrawings, threads) +
                liveFloor(history, predictions));
        });
}
BENCHMARK(BM_GoalRecordWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
