/*
 * Measures how prediction methods did against the winning numbers, in hits, money and distance
 * from chance. recordBacktest settles the range, has worker threads predict it in pieces, then
 * scores each method over the same targets. excessSeries and excessRange turn such targets into
 * chart data, with CountLaw supplying the chance band. Files are read up front by
 * readRecordInputs, so the long computation works on copies in memory.
 */
#include "analysis/method_record.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include "store/data_files.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/platform.h"

namespace tevora {

namespace {

// The law of a count of independent hits, held only where it carries mass.
class CountLaw {
  public:
    // Folds one more trial into the law. Two trials of 0.1 turn {1} into {0.9, 0.1} and then
    // {0.81, 0.18, 0.01}. A chance of zero leaves the law unchanged.
    void add(double chance) {
        if (chance <= 0.0) {
            return;
        }
        mass_.push_back(0.0);
        // Runs from the top down because each entry needs its lower neighbour's value from before
        // this trial.
        for (std::size_t k = mass_.size() - 1; k > 0; --k) {
            mass_[k] = mass_[k] * (1.0 - chance) + mass_[k - 1] * chance;
        }
        mass_[0] *= 1.0 - chance;
        // Tails below this weigh nothing at the 2.5 % points and would only cost time.
        constexpr double kNegligible = 1e-16;
        std::size_t head = 0;
        while (head + 1 < mass_.size() && mass_[head] < kNegligible) {
            ++head;
        }
        mass_.erase(mass_.begin(), mass_.begin() + static_cast<std::ptrdiff_t>(head));
        // mass_[0] now stands for a higher count, so offset_ moves by the number of entries
        // dropped.
        offset_ += static_cast<int>(head);
        while (mass_.size() > 1 && mass_.back() < kNegligible) {
            mass_.pop_back();
        }
    }

    // The smallest count whose cumulative chance reaches level.
    int quantile(double level) const {
        double sum = 0.0;
        for (std::size_t k = 0; k < mass_.size(); ++k) {
            sum += mass_[k];
            if (sum >= level) {
                return offset_ + static_cast<int>(k);
            }
        }
        // Reached when trimming and rounding leave the total just short of level; the highest
        // count kept is the answer.
        return offset_ + static_cast<int>(mass_.size()) - 1;
    }

  private:
    std::vector<double> mass_{1.0};
    int offset_ = 0;
};

// Drawing numbers start at 1 and indexes at 0, so target must lie in 1..history.size().
const DrawRecord& winningOf(std::span<const DrawRecord> history, int target) {
    return history[static_cast<std::size_t>(target - 1)];
}

// Targets a worker predicts in one call of backtest(): few enough that a cancel waits for
// little, many enough that counting the transitions afresh for each piece costs little.
constexpr int kPiece = 16;

// The backtest's predictions for first..last, in pieces spread over threads; empty when
// cancelled. Each piece counts afresh, so the pieces give what one backtest() call gives.
std::optional<std::vector<BacktestTarget>> predictInPieces(std::span<const DrawRecord> history,
                                                           int first, int last,
                                                           const RecordRunOptions& options) {
    // first must not be above last, since the clamp needs at least one piece. Targets 101..140
    // make 40 targets in 3 pieces.
    const int total = last - first + 1;
    const int pieces = (total + kPiece - 1) / kPiece;
    const int threads = std::clamp(workerThreadCount(options.threads), 1, pieces);
    // Sized in advance so that each piece writes its own stretch; workers never touch the same
    // element and need no lock for it.
    std::vector<BacktestTarget> targets(static_cast<std::size_t>(total));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> running{threads};
    std::mutex mutex;
    std::exception_ptr failure;
    auto cancelled = [&options] { return options.cancel != nullptr && options.cancel->load(); };
    auto work = [&] {
        try {
            // The atomic increment gives each piece to one worker. Cancelling is checked before a
            // piece starts, never within it.
            for (int p = next++; p < pieces && !cancelled(); p = next++) {
                // The latest targets cost the most, so they go first and the load evens out.
                const int start = first + (pieces - 1 - p) * kPiece;
                // The short piece is the last one by target number: with 101..140, p = 0 covers
                // 133..140, p = 1 covers 117..132 and p = 2 covers 101..116.
                const int end = std::min(last, start + kPiece - 1);
                BacktestOptions one;
                // The pool already spreads the pieces, so each call keeps to one thread.
                one.threads = 1;
                BacktestReport part = backtest(history, start, end, one);
                std::move(part.targets.begin(), part.targets.end(),
                          targets.begin() + (start - first));
                done += end - start + 1;
            }
        } catch (...) {
            // An exception must not leave a thread, so it is kept for the caller. Several workers
            // can fail at once, hence the lock; the last failure stored is the one kept.
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
            // Leaves no piece for the other workers to claim; those already started run to their
            // end.
            next = pieces;
        }
        // Placed after the catch so that a failed worker is counted out too; otherwise the waiting
        // loop would never end.
        --running;
    };
    std::vector<std::thread> pool = startWorkers(threads, work);
    while (running > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (options.progress && running > 0) {
            options.progress(done, total);
        }
    }
    // Joining comes before failure and targets are read, so everything the workers wrote is
    // visible here.
    for (std::thread& thread : pool) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    // A cancel that arrives after the last piece still discards the result. A failure takes
    // precedence over it.
    if (cancelled()) {
        return std::nullopt;
    }
    // The waiting loop can end without having reported the final count.
    if (options.progress) {
        options.progress(total, total);
    }
    return targets;
}

}  // namespace

MethodRecord scoreMethod(PredictionRun method, std::span<const BacktestTarget> targets,
                         std::span<const DrawRecord> history) {
    MethodRecord record;
    record.summary = summarizeMethod(method, targets, history);
    for (const BacktestTarget& t : targets) {
        const DrawRecord& winning = winningOf(history, t.target);
        // The same test for taking part as in excessSeries: a target that is not evaluated adds no
        // money.
        if (compareCandidates(t.candidates, method, winning).evaluated) {
            record.money += moneyOf(t.candidates, method, winning);
        }
    }
    return record;
}

RecordReport scoreTargets(int from, int to, std::vector<BacktestTarget> targets,
                          std::span<const DrawRecord> history) {
    RecordReport report;
    report.from = from;
    report.to = to;
    // Moved first and scored from the report afterwards, because the parameter no longer holds the
    // targets.
    report.targets = std::move(targets);
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        report.methods[m] = scoreMethod(kContinuousOrder[m], report.targets, history);
    }
    return report;
}

std::vector<ExcessPoint> excessSeries(PredictionRun method, HitKind kind,
                                      std::span<const BacktestTarget> targets,
                                      std::span<const DrawRecord> history) {
    std::vector<ExcessPoint> series;
    CountLaw law;
    int hits = 0;
    double expected = 0.0;
    for (const BacktestTarget& t : targets) {
        const CandidateComparison c =
            compareCandidates(t.candidates, method, winningOf(history, t.target));
        if (!c.evaluated) {
            continue;
        }
        // Hits, expectation and law must advance together, or the line and its band would describe
        // different trials.
        auto trial = [&](bool hit, double chance) {
            hits += hit ? 1 : 0;
            expected += chance;
            law.add(chance);
        };
        switch (kind) {
            case HitKind::Straight:
                trial(c.straight, c.straightChance);
                break;
            case HitKind::Box:
                trial(c.box, c.boxChance);
                break;
            case HitKind::Columns:
                // Each column is a trial of its own, so one target adds several trials but a
                // single point.
                for (int p = 0; p < digitCount(runInfo(method).game); ++p) {
                    const auto i = static_cast<std::size_t>(p);
                    trial(c.column[i], c.columnChance[i]);
                }
                break;
        }
        // Expectation is subtracted from the band as well, to put it on the scale of the line.
        // After two trials of 0.1 with one hit, the excess is 0.8 and the band runs from -0.2 to
        // 0.8.
        series.push_back({t.target, hits - expected, law.quantile(0.025) - expected,
                          law.quantile(0.975) - expected});
    }
    return series;
}

ExcessRange excessRange(std::span<const ExcessPoint> points) {
    ExcessRange range;
    for (const ExcessPoint& p : points) {
        // The line can leave its band, so both are compared. No points give 0..0.
        range.low = std::min({range.low, p.low, p.excess});
        range.high = std::max({range.high, p.high, p.excess});
    }
    return range;
}

RecordInputs readRecordInputs(const std::filesystem::path& folder) {
    RecordInputs inputs;
    // Held until return, so history and predictions are read under one lock.
    const HistoryLock lock = HistoryLock::take(folder, LockMode::Shared);
    if (!lock.held()) {
        inputs.notice = lock.failure().value_or(lockBusyNotice());
        inputs.fileFailure = true;
        return inputs;
    }
    // Inputs read before the failure stay in the result, so callers must check notice first.
    auto fail = [&inputs](Notice notice) {
        inputs.notice = std::move(notice);
        inputs.fileFailure = true;
        return std::move(inputs);
    };
    HistoryReading history = readWholeHistory(folder);
    if (history.failure) {
        return fail(*history.failure);
    }
    inputs.history = std::move(history.records);
    PredictionFile predictions(folder, OpenMode::Read);
    if (!predictions.isOpen()) {
        return fail(fileOpenFailure(predictions.path()));
    }
    inputs.predictions.resize(
        static_cast<std::size_t>(std::min(predictions.recordCount(), kMaxDrawNo)));
    for (std::size_t n = 0; n < inputs.predictions.size(); ++n) {
        if (!predictions.read(static_cast<long long>(n) + 1, inputs.predictions[n])) {
            return fail(fileReadFailure(predictions.path()));
        }
    }
    return inputs;
}

RecordOutcome recordBacktest(std::span<const DrawRecord> history, std::optional<int> from,
                             std::optional<int> to, const RecordRunOptions& options) {
    RecordOutcome outcome;
    const BacktestRange range = backtestRange(static_cast<int>(history.size()), from, to);
    if (range.notice) {
        outcome.notice = range.notice;
        return outcome;
    }
    const int first = range.from;
    const int lastTarget = range.to;

    std::optional<std::vector<BacktestTarget>> targets =
        predictInPieces(history, first, lastTarget, options);
    // No targets means cancelled; a worker's exception passes through to the caller instead.
    if (!targets) {
        outcome.cancelled = true;
        return outcome;
    }
    outcome.report = scoreTargets(first, lastTarget, std::move(*targets), history);
    return outcome;
}

RecordOutcome runRecordBacktest(const std::filesystem::path& folder, std::optional<int> from,
                                std::optional<int> to, const RecordRunOptions& options) {
    // Reads the prediction file too, so a failure there stops the run although only the history is
    // used below.
    RecordInputs inputs = readRecordInputs(folder);
    if (inputs.notice) {
        RecordOutcome outcome;
        outcome.notice = inputs.notice;
        outcome.fileFailure = inputs.fileFailure;
        return outcome;
    }
    return recordBacktest(inputs.history, from, to, options);
}

}  // namespace tevora
