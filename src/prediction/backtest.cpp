#include "prediction/backtest.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "prediction/accumulation_common.h"
#include "prediction/accumulation_run.h"
#include "prediction/approx_run.h"
#include "prediction/approx_search.h"
#include "prediction/transition_counters.h"
#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/platform.h"

namespace tevora {

namespace {

// Targets one thread predicts in a row. The transition counters grow from one target to the
// next within a chunk; each chunk counts afresh, so how chunks fall on threads changes nothing.
constexpr int kChunk = 64;

using DigitKey = std::array<int16_t, 4>;  // digits in ascending order, unused places 0

DigitKey sortedKey(const std::array<int16_t, 4>& digits, int columns) {
    DigitKey key{};
    // Insertion by hand: at most four digits.
    for (int i = 0; i < columns; ++i) {
        int j = i;
        const int16_t digit = digits[static_cast<std::size_t>(i)];
        for (; j > 0 && key[static_cast<std::size_t>(j - 1)] > digit; --j) {
            key[static_cast<std::size_t>(j)] = key[static_cast<std::size_t>(j - 1)];
        }
        key[static_cast<std::size_t>(j)] = digit;
    }
    return key;
}

// Orderings of a key's digits: columns! over the factorials of the repeats.
int orderings(const DigitKey& key, int columns) {
    int count = 1;
    for (int i = 2; i <= columns; ++i) {
        count *= i;
    }
    int run = 1;
    for (int i = 1; i <= columns; ++i) {
        if (i < columns &&
            key[static_cast<std::size_t>(i)] == key[static_cast<std::size_t>(i - 1)]) {
            ++run;
            continue;
        }
        for (int f = 2; f <= run; ++f) {
            count /= f;
        }
        run = 1;
    }
    return count;
}

// What every target's searches share: the stretches of the seven columns over the whole history,
// read by every thread.
std::vector<ColumnStretches> stretchesOf(std::span<const DrawRecord> history) {
    std::vector<ColumnStretches> stretches;
    const int last = static_cast<int>(history.size());
    constexpr int kColumns = std::tuple_size_v<decltype(AppState::approxSearchResults)>;
    for (int c = 0; c < kColumns; ++c) {
        const auto column = static_cast<ApproxColumn>(c);
        stretches.emplace_back(columnTransitions(history, column, last), last);
    }
    return stretches;
}

// Predicts targets first..last into out[0..], as "連続予想" would, from one state.
void predictChunk(AppState& state, SearchScratch& scratch,
                  const std::vector<ColumnStretches>& stretches,
                  std::span<const DrawRecord> history, int first, int last, BacktestTarget* out,
                  std::atomic<int>& done) {
    for (int target = first; target <= last; ++target) {
        const std::span<const DrawRecord> before =
            history.first(static_cast<std::size_t>(target - 1));
        // The set a registration leaves for a new drawing; every run overwrites its block.
        state.predictionSet = resetPredictionRecord(target).candidates;
        for (Game game : {Game::N3, Game::N4}) {
            for (ApproxColumn column : approxColumnsOf(game)) {
                const auto c = static_cast<std::size_t>(column);
                state.approxSearchResults[c] =
                    searchStretches(column, target, stretches[c], scratch)
                        .value_or(ColumnSearchResult{});
            }
            placeApproxCandidates(state, game, before.back());
        }
        for (Game game : {Game::N3, Game::N4}) {
            if (target == first) {
                countTransitionsIn(state, game, before);
            } else {
                addLatestTransitionsForNext(state, game, before);
            }
            predictFromTransitions(state, game, before);
        }
        out[target - first] = {target, state.predictionSet};
        done.fetch_add(1, std::memory_order_relaxed);
    }
}

std::vector<BacktestTarget> predictTargets(std::span<const DrawRecord> history, int from, int to,
                                           const BacktestOptions& options) {
    const int total = to - from + 1;
    std::vector<BacktestTarget> targets(static_cast<std::size_t>(total));
    const int chunks = (total + kChunk - 1) / kChunk;
    const int threads = std::clamp(workerThreadCount(options.threads), 1, chunks);

    std::atomic<int> nextChunk{0};
    std::atomic<int> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    int running = threads;
    std::exception_ptr failure;

    const std::vector<ColumnStretches> stretches = stretchesOf(history);
    auto work = [&] {
        try {
            auto state = std::make_unique<AppState>();
            SearchScratch scratch;
            for (int c = nextChunk.fetch_add(1); c < chunks; c = nextChunk.fetch_add(1)) {
                // The latest targets cost the most, so they go first and the load evens out.
                const int chunk = chunks - 1 - c;
                const int first = from + chunk * kChunk;
                const int last = std::min(to, first + kChunk - 1);
                predictChunk(*state, scratch, stretches, history, first, last,
                             &targets[static_cast<std::size_t>(first - from)], done);
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
            nextChunk = chunks;
        }
        const std::lock_guard lock(mutex);
        --running;
        finished.notify_all();
    };

    std::vector<std::thread> pool = startWorkers(threads, work);
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(100));
            if (options.progress && running > 0) {
                lock.unlock();
                options.progress(done.load(), total);
                lock.lock();
            }
        }
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (options.progress) {
        options.progress(total, total);
    }
    return targets;
}

// Chances of the counts first, first + 1, ...; the counts outside the band have chances too
// small to matter (below kNegligible of the largest).
struct Band {
    int first = 0;
    std::vector<double> mass;

    double at(int count) const {
        const int i = count - first;
        return i >= 0 && i < static_cast<int>(mass.size()) ? mass[static_cast<std::size_t>(i)]
                                                           : 0.0;
    }
};

constexpr double kNegligible = 1e-300;

// The band of a binomial count of n trials of chance p (0 < p <= 1): from the mode outwards by
// the ratio of neighbouring chances, then scaled to sum to 1.
Band binomial(int n, double p) {
    if (p >= 1.0) {
        return {n, {1.0}};
    }
    const double q = 1.0 - p;
    const int mode = std::min(n, static_cast<int>((n + 1) * p));
    std::vector<double> up{1.0};  // mode, mode + 1, ...
    for (int k = mode; k < n && up.back() >= kNegligible; ++k) {
        up.push_back(up.back() * (static_cast<double>(n - k) / (k + 1)) * (p / q));
    }
    std::vector<double> down;  // mode - 1, mode - 2, ...
    for (int k = mode; k > 0 && (down.empty() ? 1.0 : down.back()) >= kNegligible; --k) {
        down.push_back((down.empty() ? 1.0 : down.back()) * (static_cast<double>(k) / (n - k + 1)) *
                       (q / p));
    }
    Band band{mode - static_cast<int>(down.size()), {}};
    band.mass.assign(down.rbegin(), down.rend());
    band.mass.insert(band.mass.end(), up.begin(), up.end());
    double total = 0.0;
    for (double m : band.mass) {
        total += m;
    }
    for (double& m : band.mass) {
        m /= total;
    }
    return band;
}

// The band of the sum of two independent counts, trimmed of negligible ends.
Band convolve(const Band& a, const Band& b) {
    Band sum{a.first + b.first, std::vector<double>(a.mass.size() + b.mass.size() - 1, 0.0)};
    for (std::size_t i = 0; i < a.mass.size(); ++i) {
        for (std::size_t j = 0; j < b.mass.size(); ++j) {
            sum.mass[i + j] += a.mass[i] * b.mass[j];
        }
    }
    const double largest = *std::max_element(sum.mass.begin(), sum.mass.end());
    std::size_t end = sum.mass.size();
    while (end > 1 && sum.mass[end - 1] < largest * kNegligible) {
        --end;
    }
    std::size_t begin = 0;
    while (begin + 1 < end && sum.mass[begin] < largest * kNegligible) {
        ++begin;
    }
    sum.mass.erase(sum.mass.begin() + static_cast<std::ptrdiff_t>(end), sum.mass.end());
    sum.mass.erase(sum.mass.begin(), sum.mass.begin() + static_cast<std::ptrdiff_t>(begin));
    sum.first += static_cast<int>(begin);
    return sum;
}

}  // namespace

CandidateComparison compareCandidates(const PredictionSet& set, PredictionRun method,
                                      const DrawRecord& winning) {
    const PredictionRunInfo& layout = runInfo(method);
    const int columns = layout.columns;
    CandidateComparison result;

    // The distinct digit candidates of each column.
    std::array<std::array<int16_t, 2>, 4> digits{};
    std::array<int, 4> count{};
    for (int p = 0; p < columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        for (int k = 0; k < 2; ++k) {
            const char c = set[static_cast<std::size_t>(layout.block + k * columns + p)];
            if (c < '0' || c > '9') {
                continue;
            }
            const auto digit = static_cast<int16_t>(c - '0');
            if (count[i] == 0 || digits[i][0] != digit) {
                digits[i][static_cast<std::size_t>(count[i]++)] = digit;
            }
        }
    }

    // The combinations are the product of the columns' candidates, so they are distinct when
    // taken from distinct candidates.
    std::vector<DigitKey> keys;
    int combinations = 1;
    for (int p = 0; p < columns; ++p) {
        combinations *= count[static_cast<std::size_t>(p)];
    }
    for (int n = 0; n < combinations; ++n) {
        std::array<int16_t, 4> combination{};
        int rest = n;
        for (int p = columns - 1; p >= 0; --p) {
            const auto i = static_cast<std::size_t>(p);
            combination[i] = digits[i][static_cast<std::size_t>(rest % count[i])];
            rest /= count[i];
        }
        const DigitKey key = sortedKey(combination, columns);
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
    }
    int boxNumbers = -combinations;  // the orderings of the keys that are no combination
    for (const DigitKey& key : keys) {
        boxNumbers += orderings(key, columns);
    }
    const double numbers = columns == 3 ? 1000.0 : 10000.0;
    result.combinations = combinations;
    result.boxNumbers = boxNumbers;
    result.straightChance = combinations / numbers;
    result.boxChance = boxNumbers / numbers;

    std::array<int16_t, 4> drawn{};
    bool valid = true;
    for (int p = 0; p < columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        result.candidates[i] = count[i];
        result.columnChance[i] = count[i] / 10.0;
        drawn[i] = recordDigit(winning, layout.game, gamePlaces(layout.game)[i]);
        valid = valid && drawn[i] >= 0 && drawn[i] <= 9;
    }
    if (!valid) {
        return result;
    }
    result.evaluated = true;
    result.straight = true;
    for (int p = 0; p < columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        result.column[i] = std::find(digits[i].begin(), digits[i].begin() + count[i], drawn[i]) !=
                           digits[i].begin() + count[i];
        result.straight = result.straight && result.column[i];
    }
    result.box = !result.straight &&
                 std::find(keys.begin(), keys.end(), sortedKey(drawn, columns)) != keys.end();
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
    if (range.from < kFirstSearchableTarget || range.from > last) {
        range.notice = caution("開始抽選回は" + decimalText(kFirstSearchableTarget) + "から" +
                               decimalText(last) + "の間で指定して下さい。");
    } else if (range.to < range.from || range.to > last) {
        range.notice = caution("終了抽選回は" + decimalText(range.from) + "から" +
                               decimalText(last) + "の間で指定して下さい。");
    }
    return range;
}

double twoSidedPValue(std::span<const double> chances, int observed) {
    // The trials fall into a few groups of equal chance; the count is the sum of one binomial
    // count per group. Each binomial and each convolution keeps only the counts whose chance is
    // not negligible, a band about the mean as wide as a few standard deviations, so the work
    // grows with the number of trials rather than its square.
    std::map<double, int> groups;
    int trials = 0;
    for (double p : chances) {
        if (p > 0.0) {  // a trial that cannot succeed leaves the distribution as it is
            ++groups[std::min(p, 1.0)];
            ++trials;
        }
    }
    if (observed < 0 || observed > trials) {
        return 0.0;
    }
    Band mass{0, {1.0}};
    for (const auto& [p, n] : groups) {
        mass = convolve(mass, binomial(n, p));
    }
    const double atObserved = mass.at(observed);
    // Counts as likely as the observed one, within rounding, count towards the p-value.
    const double limit = atObserved * (1.0 + 1e-7);
    double sum = 0.0;
    for (double m : mass.mass) {
        if (m <= limit) {
            sum += m;
        }
    }
    return std::min(1.0, sum);
}

MethodSummary summarizeMethod(PredictionRun method, std::span<const BacktestTarget> targets,
                              std::span<const DrawRecord> history) {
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
    for (const BacktestTarget& t : targets) {
        const CandidateComparison c = compareCandidates(
            t.candidates, method, history[static_cast<std::size_t>(t.target - 1)]);
        if (!c.evaluated) {
            continue;
        }
        ++summary.targets;
        summary.straightHits += c.straight ? 1 : 0;
        summary.boxHits += c.box ? 1 : 0;
        combinations += c.combinations;
        boxNumbers += c.boxNumbers;
        straightChances.push_back(c.straightChance);
        boxChances.push_back(c.boxChance);
        for (int p = 0; p < summary.columns; ++p) {
            const auto i = static_cast<std::size_t>(p);
            summary.columnHits[i] += c.column[i] ? 1 : 0;
            candidates[i] += c.candidates[i];
            columnChances[i].push_back(c.columnChance[i]);
        }
    }
    const double numbers = summary.columns == 3 ? 1000.0 : 10000.0;
    summary.expectedStraight = static_cast<double>(combinations) / numbers;
    summary.expectedBox = static_cast<double>(boxNumbers) / numbers;
    for (int p = 0; p < summary.columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        summary.expectedColumn[i] = static_cast<double>(candidates[i]) / 10.0;
    }
    summary.straightPValue = twoSidedPValue(straightChances, summary.straightHits);
    summary.boxPValue = twoSidedPValue(boxChances, summary.boxHits);
    for (int p = 0; p < summary.columns; ++p) {
        const auto i = static_cast<std::size_t>(p);
        summary.columnPValue[i] = twoSidedPValue(columnChances[i], summary.columnHits[i]);
    }
    return summary;
}

BacktestReport backtest(std::span<const DrawRecord> history, int from, int to,
                        const BacktestOptions& options) {
    BacktestReport report;
    report.from = from;
    report.to = to;
    if (from < kFirstSearchableTarget || to < from ||
        static_cast<std::size_t>(to) > history.size()) {
        for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
            report.methods[m].method = kContinuousOrder[m];
            report.methods[m].columns = runInfo(kContinuousOrder[m]).columns;
        }
        return report;
    }
    report.targets = predictTargets(history, from, to, options);
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        report.methods[m] = summarizeMethod(kContinuousOrder[m], report.targets, history);
    }
    return report;
}

BacktestOutcome runBacktest(const AppState& state, std::optional<int> from, std::optional<int> to,
                            const BacktestOptions& options) {
    BacktestOutcome outcome;
    HistoryReading reading;
    {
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
    const BacktestRange range = backtestRange(static_cast<int>(history.size()), from, to);
    if (range.notice) {
        outcome.notice = range.notice;
        return outcome;
    }
    const int first = range.from;
    const int lastTarget = range.to;
    outcome.report = backtest(history, first, lastTarget, options);
    return outcome;
}

}  // namespace tevora
