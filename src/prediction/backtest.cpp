/*
 * Replays past drawings as prediction targets and scores what four methods would have predicted
 * for each against the number drawn. A run goes from history and range checks to shared column
 * stretches, then to pieces of targets handed to a pool of workers, and last to compaction and
 * summary figures. Workers share the history and stretches read-only, keep their own prediction
 * state, and write results into slots reserved per target. For each target the column searches and
 * the counter update precede the predictions that use them, and scoring comes after all of them.
 */
#include "prediction/backtest.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__linux__)
#endif

#include "distribution/count_distribution.h"
#include "prediction/accumulation_common.h"
#include "prediction/accumulation_run.h"
#include "prediction/approx_run.h"
#include "prediction/approx_search.h"
#include "prediction/transition_counters.h"
#include "store/data_files.h"
#include "store/history_check.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/platform.h"

namespace tevora {

namespace {

// Targets one worker predicts in a row, between two looks at the cancel flag.
constexpr int kPiece = 64;

// What every target's searches share: the stretches of the seven columns over the whole history,
// read by every worker.
std::vector<ColumnStretches> stretchesOf(std::span<const DrawRecord> history) {
    std::vector<ColumnStretches> stretches;
    const int last = static_cast<int>(history.size());
    // The count is taken from approxSearchResults, and the vector is filled in column order, so
    // one index serves both there and in predictPiece.
    constexpr int kColumns = std::tuple_size_v<decltype(AppState::approxSearchResults)>;
    for (int c = 0; c < kColumns; ++c) {
        const auto column = static_cast<ApproxColumn>(c);
        // The stretches span the whole history, beyond most targets. What keeps a search in the
        // past is the target passed to searchStretches, not the extent of this table.
        stretches.emplace_back(columnTransitions(history, column, last), last);
    }
    return stretches;
}

// One worker's state for the whole run. Its pieces come in ascending order, so the transition
// counters grow from the last target it predicted to the next instead of being counted afresh.
struct Worker {
    // Each worker owns an AppState because predicting overwrites its search results, counters and
    // prediction set; sharing one would mix targets between threads.
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    SearchScratch scratch;
    int predicted = 0;  // the last target predicted from state, 0 before the first
};

// The drawings of the run and where each target's results go.
struct Run {
    // The span and pointers own nothing. They refer to the caller's history and to locals of
    // backtest, which outlive the pool because predictTargets joins its threads before returning.
    std::span<const DrawRecord> history;
    int from = 0;
    const std::vector<ColumnStretches>* stretches = nullptr;
    const std::vector<char>* whole = nullptr;  // [target - from]
    std::vector<BacktestTarget>* targets = nullptr;
    MethodComparisons* comparisons = nullptr;
};

// Leaves the counters covering drawings 1 to target - 1. The last predicted target already covered
// predicted - 1 drawings, so that is the count to continue from. A worker that finished target 77
// and next gets 142 extends its counters from 76 drawings to 141. Targets must not go backwards,
// since nothing here subtracts.
void bringCountersTo(Worker& worker, std::span<const DrawRecord> history, int target) {
    for (Game game : {Game::N3, Game::N4}) {
        if (worker.predicted == 0) {
            countTransitionsIn(*worker.state, game,
                               history.first(static_cast<std::size_t>(target - 1)));
            continue;
        }
        // The rates of the targets skipped are never read: only the counts grow through them.
        addTransitionsForNext(*worker.state, game,
                              history.first(static_cast<std::size_t>(target - 1)),
                              static_cast<std::size_t>(worker.predicted - 1));
    }
}

// Predicts and scores targets first..last, as "連続予想" would predict them.
void predictPiece(Worker& worker, const Run& run, int first, int last) {
    AppState& state = *worker.state;
    for (int target = first; target <= last; ++target) {
        // Holds drawings 1 to target - 1, so for target 14 it is the first 13 records. The winning
        // number used for scoring below stays out of what the predictions read.
        const std::span<const DrawRecord> before =
            run.history.first(static_cast<std::size_t>(target - 1));
        // The set a registration leaves for a new drawing; every run overwrites its block.
        state.predictionSet = resetPredictionRecord(target).candidates;
        for (Game game : {Game::N3, Game::N4}) {
            for (ApproxColumn column : approxColumnsOf(game)) {
                const auto c = static_cast<std::size_t>(column);
                // The entry is overwritten even when the search is empty, so a result of the
                // previous target cannot remain in the reused state.
                state.approxSearchResults[c] =
                    searchStretches(column, target, (*run.stretches)[c], worker.scratch)
                        .value_or(ColumnSearchResult{});
            }
            placeApproxCandidates(state, game, before.back());
        }
        // This must come before predicted is updated, because the old value tells how many
        // drawings the counters already include. Both games are brought up to date here, ahead of
        // the predictions below.
        bringCountersTo(worker, run.history, target);
        worker.predicted = target;
        for (Game game : {Game::N3, Game::N4}) {
            predictFromTransitions(state, game, before);
        }
        // Each target has its own slot and belongs to one piece, so workers write these presized
        // vectors without a lock.
        const auto i = static_cast<std::size_t>(target - run.from);
        (*run.targets)[i] = {target, state.predictionSet};
        // A target that is not whole keeps its default comparison; backtest removes that slot
        // afterwards.
        if ((*run.whole)[i] != 0) {
            const DrawRecord& winning = run.history[static_cast<std::size_t>(target - 1)];
            for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
                (*run.comparisons)[m][i] =
                    compareCandidates(state.predictionSet, kContinuousOrder[m], winning);
            }
        }
    }
}

// Whether each target of from..to is a whole drawing: a missing one would read as 000 / 0000.
std::vector<char> wholeTargets(std::span<const DrawRecord> history, int from, int to) {
    std::vector<char> whole;
    for (int n = from; n <= to; ++n) {
        // Drawing n is at index n - 1, and its predecessor is also needed for the check. This
        // requires n of at least 2, which the lower limit of 14 on targets ensures.
        const auto d = static_cast<std::size_t>(n - 1);
        whole.push_back(drawingState(history[d], history[d - 1], n) == DrawingState::Whole ? 1 : 0);
    }
    return whole;
}

// Predicts and scores every target of from..to over one pool of workers, the calling thread one
// of them; false when cancelled.
bool predictTargets(const Run& run, int to, const BacktestOptions& options) {
    const int total = to - run.from + 1;
    // Rounds up so that a short last piece counts. Targets 14 to 200 are 187, giving (187 + 63) /
    // 64 = 3 pieces: 14 to 77, 78 to 141 and 142 to 200.
    const int pieces = (total + kPiece - 1) / kPiece;
    // At least one target means at least one piece, so the clamp limits are in order, and no more
    // threads start than there are pieces.
    const int threads = std::clamp(workerThreadCount(options.threads), 1, pieces);
    auto cancelled = [&options] { return options.cancel != nullptr && options.cancel->load(); };

    // The mutex guards nextPiece, done, running and failure while threads are working.
    std::mutex mutex;
    std::condition_variable changed;
    int nextPiece = 0;
    int done = 0;
    int running = threads;
    std::exception_ptr failure;
    // Takes the next piece, or -1 when there is none or the run stops.
    auto take = [&]() {
        // Pieces are handed out by a rising counter under the lock, so each goes to one worker and
        // a worker's targets ascend, as its counters require. A stored failure also stops the
        // other workers at their next request.
        const std::lock_guard lock(mutex);
        if (nextPiece >= pieces || failure || cancelled()) {
            return -1;
        }
        return nextPiece++;
    };
    auto work = [&](Worker& worker, bool caller) {
        // An exception leaving a thread's function would end the process, so it is stored here and
        // rethrown on the calling thread after the joins. The caller's own pieces and progress
        // calls are covered too.
        try {
            for (int p = take(); p >= 0; p = take()) {
                const int first = run.from + p * kPiece;
                const int last = std::min(to, first + kPiece - 1);
                predictPiece(worker, run, first, last);
                // The total is copied under the lock so that the progress callback can run without
                // holding it. The full total is left out here and reported once at the end.
                int now = 0;
                {
                    const std::lock_guard lock(mutex);
                    now = done += last - first + 1;
                }
                changed.notify_all();
                if (caller && options.progress && now < total) {
                    options.progress(now, total);
                }
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
        }
        {
            // Reached after success, cancellation and failure alike; otherwise the calling thread
            // would wait forever for running to reach zero.
            const std::lock_guard lock(mutex);
            --running;
        }
        changed.notify_all();
    };

    std::vector<std::thread> pool;
    {
        // The vector gets its full size before any thread starts, so the references passed to the
        // threads stay valid. Its scope ends after the joins.
        std::vector<Worker> workers(static_cast<std::size_t>(threads));
        for (int t = 1; t < threads; ++t) {
            pool.emplace_back(work, std::ref(workers[static_cast<std::size_t>(t)]), false);
        }
        // The calling thread works as worker 0, so with one thread nothing is spawned, and
        // progress can be reported from the calling thread.
        work(workers[0], true);
        // The others' pieces are reported as they end.
        std::unique_lock lock(mutex);
        int reported = done;
        // The condition is tested again under the lock before each wait, so a worker that ends
        // while the callback runs unlocked is still noticed.
        while (running > 0) {
            changed.wait(lock);
            if (options.progress && done != reported && done < total) {
                reported = done;
                const int now = done;
                lock.unlock();
                options.progress(now, total);
                lock.lock();
            }
        }
        lock.unlock();
        for (std::thread& thread : pool) {
            thread.join();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Completion is judged by the targets done, not by the flag: a cancel that arrives after the
    // last piece was taken still yields a full result.
    if (done < total) {
        return false;
    }
    if (options.progress) {
        options.progress(total, total);
    }
    return true;
}

}  // namespace

ColumnCandidates columnCandidates(const PredictionSet& set, PredictionRun method) {
    const PredictionRunInfo& layout = runInfo(method);
    const int columns = layout.columns;
    ColumnCandidates out;
    for (int p = 0; p < columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        for (int k = 0; k < 2; ++k) {
            // The block stores the first candidate of every column, then the second of every
            // column. With three columns, column 1 reads offsets 1 and 4 of the block.
            const char c = set[static_cast<std::size_t>(layout.block + k * columns + p)];
            if (c < '0' || c > '9') {
                continue;
            }
            const auto digit = static_cast<int16_t>(c - '0');
            // A second candidate equal to the first is dropped, so 7 and 7 count as one digit and
            // the column's chance is 1 in 10 rather than 2.
            if (out.count[i] == 0 || out.digits[i][0] != digit) {
                out.digits[i][static_cast<std::size_t>(out.count[i]++)] = digit;
            }
        }
    }
    return out;
}

CandidateComparison compareCandidates(const PredictionSet& set, PredictionRun method,
                                      const DrawRecord& winning) {
    const PredictionRunInfo& layout = runInfo(method);
    const Game game = layout.game;
    const int columns = layout.columns;
    CandidateComparison result;
    result.columns = static_cast<int8_t>(columns);

    const ColumnCandidates candidates = columnCandidates(set, method);
    const DigitCombinations combinations = combinationsOf(game, candidates);
    // The combinations' digits as box tickets name them, each once.
    std::array<uint32_t, 16> bags{};
    std::array<uint32_t, 16> keys{};
    std::array<int16_t, 16> orders{};
    int keyCount = 0;
    // Starting at minus the combinations and adding the orders of each distinct set of digits
    // leaves the orders that are not straight hits. Candidates 1 or 2, 1 or 2, and 3 give 113,
    // 123, 213 and 223; their three digit sets have 3, 6 and 3 orders, so the result is 12 - 4 =
    // 8.
    int boxNumbers = -combinations.count;  // the orderings of the keys that are no combination
    for (int n = 0; n < combinations.count; ++n) {
        const Digits& number = combinations.numbers[static_cast<std::size_t>(n)];
        const uint32_t bag = digitBag(game, number);
        bags[static_cast<std::size_t>(n)] = bag;
        int k = 0;
        // Finds an earlier combination with the same digits. Its orders are then reused, not added
        // again, as with 123 and 213 above.
        while (k < keyCount && keys[static_cast<std::size_t>(k)] != bag) {
            ++k;
        }
        if (k == keyCount) {
            keys[static_cast<std::size_t>(keyCount++)] = bag;
            orders[static_cast<std::size_t>(k)] =
                static_cast<int16_t>(distinctOrders(game, number));
            boxNumbers += orders[static_cast<std::size_t>(k)];
        }
        // Counted per combination, not per digit set; one such as 777 has a single order and adds
        // no box ticket.
        result.boxTickets += orders[static_cast<std::size_t>(k)] > 1 ? 1 : 0;
    }
    result.combinations = static_cast<int16_t>(combinations.count);
    result.boxNumbers = static_cast<int16_t>(boxNumbers);
    result.candidates = candidates.count;

    Digits drawn{};
    bool valid = true;
    for (int p = 0; p < columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        drawn[i] = recordDigit(winning, game, gamePlaces(game)[i]);
        valid = valid && drawn[i] >= 0 && drawn[i] <= 9;
    }
    // The candidate figures are already set, but evaluated stays false, so summarizeComparisons
    // leaves this result out.
    if (!valid) {
        return result;
    }
    result.evaluated = true;
    result.straight = true;
    for (int p = 0; p < columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        const auto& digits = candidates.digits[i];
        // The count is tested before each digit so that an unfilled slot cannot match the drawn
        // digit.
        result.column[i] = (candidates.count[i] > 0 && digits[0] == drawn[i]) ||
                           (candidates.count[i] > 1 && digits[1] == drawn[i]);
        result.straight = result.straight && result.column[i];
    }
    const uint32_t drawnBag = digitBag(game, drawn);
    result.winningOrders = static_cast<int8_t>(distinctOrders(game, drawn));
    const bool boxBuyable = result.winningOrders > 1;
    bool keyHit = false;
    for (int n = 0; n < combinations.count; ++n) {
        if (bags[static_cast<std::size_t>(n)] == drawnBag) {
            keyHit = true;
            result.boxTicketHits += boxBuyable ? 1 : 0;
        }
    }
    // A straight hit also matches a digit set, so it is excluded to keep the two kinds of hit
    // disjoint. If 123 is the one combination, a drawn 213 is a box hit and a drawn 123 is
    // straight.
    result.box = !result.straight && keyHit;
    return result;
}

BacktestRange backtestRange(int last, std::optional<int> from, std::optional<int> to) {
    BacktestRange range;
    if (last < kFirstSearchableTarget) {
        range.notice = caution("バックテストには" + decimalText(kFirstSearchableTarget) +
                               "回以上の抽選結果の登録が必要です。");
        return range;
    }
    range.from = from.value_or(kFirstSearchableTarget);
    range.to = to.value_or(last);
    // The start is checked first, and the end only once the start is good, because the second
    // message quotes the start as its lower limit.
    if (range.from < kFirstSearchableTarget || range.from > last) {
        range.notice = caution("開始抽選回は" + decimalText(kFirstSearchableTarget) + "から" +
                               decimalText(last) + "の間で指定して下さい。");
    } else if (range.to < range.from || range.to > last) {
        range.notice = caution("終了抽選回は" + decimalText(range.from) + "から" +
                               decimalText(last) + "の間で指定して下さい。");
    }
    return range;
}

MethodSummary summarizeComparisons(PredictionRun method,
                                   std::span<const CandidateComparison> comparisons) {
    MethodSummary summary;
    summary.method = method;
    summary.columns = runInfo(method).columns;
    std::vector<double> straightChances;
    std::vector<double> boxChances;
    std::array<std::vector<double>, 4> columnChances;
    // Whole numbers of winning numbers summed, so the expectations carry no rounding of chances.
    long long combinations = 0;
    long long boxNumbers = 0;
    std::array<long long, 4> candidates{};
    // Unevaluated comparisons add neither a hit nor a chance, so hits and expectations refer to
    // the same targets.
    for (const CandidateComparison& c : comparisons) {
        if (!c.evaluated) {
            continue;
        }
        ++summary.targets;
        summary.straightHits += c.straight ? 1 : 0;
        summary.boxHits += c.box ? 1 : 0;
        combinations += c.combinations;
        boxNumbers += c.boxNumbers;
        straightChances.push_back(c.straightChance());
        boxChances.push_back(c.boxChance());
        for (int p = 0; p < summary.columns; ++p) {
            const auto i = static_cast<std::size_t>(p);
            summary.columnHits[i] += c.column[i] ? 1 : 0;
            candidates[i] += c.candidates[i];
            columnChances[i].push_back(c.columnChance(i));
        }
    }
    const double numbers = numberCount(runInfo(method).game);
    // Each target contributes its combinations over the game's count of numbers. With 1000
    // numbers, 100 targets of 8 combinations give 800 / 1000 = 0.8 expected hits.
    summary.expectedStraight = static_cast<double>(combinations) / numbers;
    summary.expectedBox = static_cast<double>(boxNumbers) / numbers;
    for (int p = 0; p < summary.columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        summary.expectedColumn[i] = static_cast<double>(candidates[i]) / 10.0;
    }
    // One-sided: the question is whether a method hits more often than chance; fewer hits can
    // only be chance under fair drawings.
    auto pValue = [](const std::vector<double>& chances, int hits) {
        // The chances go in one per target because the number of combinations can differ between
        // targets, so a single shared probability would not fit.
        return CountDistribution::ofTrials(chances).atLeastPValue(hits);
    };
    summary.straightPValue = pValue(straightChances, summary.straightHits);
    summary.boxPValue = pValue(boxChances, summary.boxHits);
    for (int p = 0; p < summary.columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        summary.columnPValue[i] = pValue(columnChances[i], summary.columnHits[i]);
    }
    return summary;
}

MethodSummary summarizeMethod(PredictionRun method, std::span<const BacktestTarget> targets,
                              std::span<const DrawRecord> history) {
    std::vector<CandidateComparison> comparisons;
    comparisons.reserve(targets.size());
    for (const BacktestTarget& t : targets) {
        comparisons.push_back(compareCandidates(t.candidates, method,
                                                history[static_cast<std::size_t>(t.target - 1)]));
    }
    return summarizeComparisons(method, comparisons);
}

BacktestReport backtest(std::span<const DrawRecord> history, int from, int to,
                        const BacktestOptions& options) {
    BacktestReport report;
    report.from = from;
    report.to = to;
    // Filled before the range check so that the report names its methods even when it returns
    // early or is cancelled.
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        report.methods[m].method = kContinuousOrder[m];
        report.methods[m].columns = runInfo(kContinuousOrder[m]).columns;
    }
    // The order matters: once the first two tests pass, to is positive and its conversion to an
    // unsigned size is exact.
    if (from < kFirstSearchableTarget || to < from ||
        static_cast<std::size_t>(to) > history.size()) {
        return report;
    }
    const auto total = static_cast<std::size_t>(to - from + 1);
    const std::vector<ColumnStretches> stretches = stretchesOf(history);
    const std::vector<char> whole = wholeTargets(history, from, to);
    report.targets.resize(total);
    for (auto& method : report.comparisons) {
        method.resize(total);
    }
    const Run run{history, from, &stretches, &whole, &report.targets, &report.comparisons};
    if (!predictTargets(run, to, options)) {
        // A cancelled run may have gaps where pieces were never predicted, so the partial results
        // are discarded.
        report.targets.clear();
        report.comparisons = {};
        report.cancelled = true;
        return report;
    }
    // Drop the drawings that are no targets.
    std::size_t kept = 0;
    // Compacts in place. kept never exceeds i, so no entry is overwritten before it is read. Flags
    // 1, 0, 1 move entry 2 to position 1, leaving two kept and one skipped. Targets and
    // comparisons move together to keep their indexes matched.
    for (std::size_t i = 0; i < total; ++i) {
        if (whole[i] == 0) {
            ++report.skipped;
            continue;
        }
        report.targets[kept] = report.targets[i];
        for (auto& method : report.comparisons) {
            method[kept] = method[i];
        }
        ++kept;
    }
    report.targets.resize(kept);
    for (auto& method : report.comparisons) {
        method.resize(kept);
    }
    if (options.summarize) {
        // Each task reads one method's comparisons and writes that method's own summary, so the
        // tasks need no lock.
        runTasks(static_cast<int>(kContinuousOrder.size()), options.threads, [&report](int m) {
            const auto i = static_cast<std::size_t>(m);
            report.methods[i] = summarizeComparisons(kContinuousOrder[i], report.comparisons[i]);
        });
    }
    return report;
}

BacktestOutcome runBacktest(const AppState& state, std::optional<int> from, std::optional<int> to,
                            const BacktestOptions& options) {
    BacktestOutcome outcome;
    HistoryReading reading;
    {
        // The shared lock is held just for the reading. The block ends before the long
        // calculation, which works on the records in memory.
        const HistoryLock lock = HistoryLock::take(state.dataFolder, LockMode::Shared);
        if (!lock.held()) {
            outcome.notice = lock.failure();
            return outcome;
        }
        reading = readWholeHistory(state.dataFolder);
    }
    if (reading.failure) {
        outcome.notice = reading.failure;
        return outcome;
    }
    const std::vector<DrawRecord>& history = reading.records;
    // The record count serves as the number of the last drawing, since the record at index d - 1
    // is drawing d.
    const BacktestRange range = backtestRange(static_cast<int>(history.size()), from, to);
    if (range.notice) {
        outcome.notice = range.notice;
        return outcome;
    }
    outcome.report = backtest(history, range.from, range.to, options);
    return outcome;
}

}  // namespace tevora
