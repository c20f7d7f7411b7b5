#include "record/evidence.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>

namespace tevora {
namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// log((e^a_1 + ... + e^a_n) / n), with a product that fell to 0 as minus infinity.
double logMean(std::span<const double> logs) {
    double top = kMinusInfinity;
    for (double a : logs) {
        top = std::max(top, a);
    }
    if (top == kMinusInfinity) {
        return kMinusInfinity;
    }
    double sum = 0.0;
    for (double a : logs) {
        sum += std::exp(a - top);
    }
    return top + std::log(sum / static_cast<double>(logs.size()));
}

double valueOf(double logValue) {
    // Beyond the range of a double the value reads as its largest; logValue stays exact.
    return std::min(std::exp(logValue), std::numeric_limits<double>::max());
}

std::size_t streamIndex(std::size_t method, EvidenceKind kind) {
    return method * kEvidenceKinds.size() + static_cast<std::size_t>(kind);
}

// The logarithms of the four bets' factors of a stream's trials in one drawing.
std::array<double, 4> logFactorsOf(EvidenceKind kind, const CandidateComparison& c) {
    const std::array<double, 4>& bets = evidenceBets(kind);
    std::array<double, 4> logs{};
    for (std::size_t b = 0; b < bets.size(); ++b) {
        double factor = 1.0;
        switch (kind) {
            case EvidenceKind::Straight:
                factor = betFactor(bets[b], c.straight, c.straightChance());
                break;
            case EvidenceKind::Box:
                factor = betFactor(bets[b], c.box, c.boxChance());
                break;
            case EvidenceKind::Columns:
                // Under chance the columns of a fair drawing are independent.
                for (std::size_t p = 0; p < static_cast<std::size_t>(c.columns); ++p) {
                    factor *= betFactor(bets[b], c.column[p], c.columnChance(p));
                }
                break;
        }
        logs[b] = std::log(factor);
    }
    return logs;
}

// A trial's chance is a whole number of winning numbers (or digits) out of all, and a drawing's
// candidates give only a few of them: their logarithms are computed once, as logFactorsOf does.
constexpr int kMostCombinations = 16;  // two candidates in each of four columns
constexpr int kMostBoxNumbers = 16 * 24;
constexpr int kColumnStates = 6;  // 0, 1 or 2 candidates, missed or hit
constexpr int kColumnKeys = kColumnStates * kColumnStates * kColumnStates * kColumnStates;

struct LogFactorTables {
    // [N4][count][hit]; [N4][key] for columns.
    std::array<std::array<std::array<std::array<double, 4>, 2>, kMostCombinations + 1>, 2> straight;
    std::array<std::array<std::array<std::array<double, 4>, 2>, kMostBoxNumbers + 1>, 2> box;
    std::array<std::array<std::array<double, 4>, kColumnKeys>, 2> columns;
};

const LogFactorTables& logFactorTables() {
    static const std::unique_ptr<const LogFactorTables> tables = [] {
        auto made = std::make_unique<LogFactorTables>();
        for (int n4 = 0; n4 < 2; ++n4) {
            CandidateComparison c;
            c.columns = static_cast<int8_t>(n4 != 0 ? 4 : 3);
            for (int hit = 0; hit < 2; ++hit) {
                c.straight = hit != 0;
                c.box = hit != 0;
                for (int n = 0; n <= kMostCombinations; ++n) {
                    c.combinations = static_cast<int16_t>(n);
                    made->straight[n4][n][hit] = logFactorsOf(EvidenceKind::Straight, c);
                }
                for (int n = 0; n <= kMostBoxNumbers; ++n) {
                    c.boxNumbers = static_cast<int16_t>(n);
                    made->box[n4][n][hit] = logFactorsOf(EvidenceKind::Box, c);
                }
            }
            for (int key = 0; key < kColumnKeys; ++key) {
                int rest = key;
                for (std::size_t p = 0; p < 4; ++p) {
                    c.candidates[p] = static_cast<int8_t>(rest % kColumnStates / 2);
                    c.column[p] = rest % 2 != 0;
                    rest /= kColumnStates;
                }
                made->columns[n4][key] = logFactorsOf(EvidenceKind::Columns, c);
            }
        }
        return made;
    }();
    return *tables;
}

std::array<double, 4> logFactors(EvidenceKind kind, const CandidateComparison& c) {
    const LogFactorTables& tables = logFactorTables();
    const std::size_t n4 = c.columns == 4 ? 1 : 0;
    switch (kind) {
        case EvidenceKind::Straight:
            if (c.combinations >= 0 && c.combinations <= kMostCombinations) {
                return tables.straight[n4][static_cast<std::size_t>(c.combinations)]
                                      [static_cast<std::size_t>(c.straight)];
            }
            break;
        case EvidenceKind::Box:
            if (c.boxNumbers >= 0 && c.boxNumbers <= kMostBoxNumbers) {
                return tables.box[n4][static_cast<std::size_t>(c.boxNumbers)]
                                 [static_cast<std::size_t>(c.box)];
            }
            break;
        case EvidenceKind::Columns: {
            std::size_t key = 0;
            bool fits = true;
            for (std::size_t p = static_cast<std::size_t>(c.columns); p-- > 0;) {
                fits = fits && c.candidates[p] >= 0 && c.candidates[p] <= 2;
                key = key * kColumnStates +
                      static_cast<std::size_t>(c.candidates[p] * 2 + (c.column[p] ? 1 : 0));
            }
            if (fits) {
                return tables.columns[n4][key];
            }
            break;
        }
    }
    return logFactorsOf(kind, c);
}

}  // namespace

const char* evidenceKindKey(EvidenceKind kind) {
    switch (kind) {
        case EvidenceKind::Straight:
            return "straight";
        case EvidenceKind::Box:
            return "box";
        case EvidenceKind::Columns:
            break;
    }
    return "columns";
}

const std::array<double, 4>& evidenceBets(EvidenceKind kind) {
    return kind == EvidenceKind::Columns ? kColumnBets : kHitBets;
}

double betFactor(double r, bool hit, double chance) {
    if (chance <= 0.0 || chance >= 1.0) {
        return 1.0;
    }
    if (r * chance >= 1.0) {
        // The largest fair bet stakes everything on a hit.
        return hit ? 1.0 / chance : 0.0;
    }
    return hit ? r : (1.0 - r * chance) / (1.0 - chance);
}

EvidenceProcess::EvidenceProcess() = default;

void EvidenceProcess::add(const EvidenceDrawing& drawing) {
    if (!drawing.candidates) {
        return;
    }
    std::array<CandidateComparison, 4> compared;
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        compared[m] = compareCandidates(*drawing.candidates, kContinuousOrder[m], drawing.winning);
    }
    add(drawing.target, compared);
}

void EvidenceProcess::add(int target, const std::array<CandidateComparison, 4>& compared) {
    bool any = false;
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        // A digit outside 0..9 leaves out only the game it damages, as in the backtest.
        const CandidateComparison& c = compared[m];
        if (!c.evaluated) {
            continue;
        }
        any = true;
        for (EvidenceKind kind : kEvidenceKinds) {
            const std::array<double, 4> factors = logFactors(kind, c);
            std::array<double, 4>& logs = logProducts_[streamIndex(m, kind)];
            for (std::size_t b = 0; b < logs.size(); ++b) {
                logs[b] += factors[b];
            }
        }
    }
    if (!any) {
        return;
    }
    if (counted_ == 0) {
        start_ = target;
    }
    ++counted_;
    // A mean of logarithms' values is at most their largest, as computed too: while no bet's
    // product is above the peak, the verdict cannot pass it.
    double top = kMinusInfinity;
    for (const std::array<double, 4>& logs : logProducts_) {
        for (double a : logs) {
            top = std::max(top, a);
        }
    }
    if (top <= peakLog_) {
        return;
    }
    const double logValue = current().logValue;
    if (logValue > peakLog_) {
        peakLog_ = logValue;
        peakTarget_ = target;
    }
}

Evidence EvidenceProcess::current() const {
    Evidence evidence;
    evidence.start = start_;
    evidence.counted = counted_;
    std::array<double, 12> streamLogs{};
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        std::array<double, 3> methodLogs{};
        for (EvidenceKind kind : kEvidenceKinds) {
            const std::size_t s = streamIndex(m, kind);
            const double logValue = logMean(logProducts_[s]);
            evidence.streams[s] = {kContinuousOrder[m], kind, valueOf(logValue), logValue};
            streamLogs[s] = logValue;
            methodLogs[static_cast<std::size_t>(kind)] = logValue;
        }
        evidence.methods[m] = valueOf(logMean(methodLogs));
    }
    evidence.logValue = logMean(streamLogs);
    evidence.value = valueOf(evidence.logValue);
    evidence.peakValue = valueOf(peakLog_);
    evidence.peakTarget = peakTarget_;
    return evidence;
}

Evidence evidenceOf(std::span<const EvidenceDrawing> drawings) {
    EvidenceProcess process;
    for (const EvidenceDrawing& drawing : drawings) {
        process.add(drawing);
    }
    return process.current();
}

Evidence backtestEvidence(std::span<const BacktestTarget> targets,
                          std::span<const DrawRecord> history) {
    EvidenceProcess process;
    for (const BacktestTarget& t : targets) {
        process.add({t.target, t.candidates, history[static_cast<std::size_t>(t.target - 1)]});
    }
    return process.current();
}

Evidence backtestEvidence(std::span<const BacktestTarget> targets,
                          const std::array<std::span<const CandidateComparison>, 4>& comparisons) {
    EvidenceProcess process;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        process.add(targets[i].target,
                    {comparisons[0][i], comparisons[1][i], comparisons[2][i], comparisons[3][i]});
    }
    return process.current();
}

std::vector<std::optional<int>> evidenceBoundary(EvidenceKind kind,
                                                 std::span<const DrawingTrials> drawings,
                                                 double threshold) {
    // With k hits, a bet's product is r^k times the miss factors of the other trials. Miss
    // factors fall as the chance rises, so the product is least when the k hits fall on the
    // trials of least chance; the boundary is the fewest hits whose least mixture reaches the
    // threshold. The least product only falls as trials are added, so the boundary never falls
    // and the search goes on from where the last drawing left it.
    const std::array<double, 4>& bets = evidenceBets(kind);
    const double logThreshold = std::log(threshold);
    std::map<double, int> trialsByChance;  // the trials with 0 < chance < 1
    int trials = 0;
    int certain = 0;  // trials of chance 1, hits whatever happens
    std::array<double, 4> logMisses{};
    std::array<bool, 4> capped{};  // a trial's chance reached 1/r: the bet may have lost all
    std::vector<std::optional<int>> boundary;
    boundary.reserve(drawings.size());
    int k = 0;
    for (const DrawingTrials& d : drawings) {
        for (int i = 0; i < d.count; ++i) {
            const double p = d.chance[static_cast<std::size_t>(i)];
            if (p >= 1.0) {
                ++certain;
            } else if (p > 0.0) {
                ++trialsByChance[p];
                ++trials;
                for (std::size_t b = 0; b < bets.size(); ++b) {
                    capped[b] = capped[b] || bets[b] * p >= 1.0;
                    if (!capped[b]) {
                        logMisses[b] += std::log(betFactor(bets[b], false, p));
                    }
                }
            }
        }
        // The miss factors of the k trials of least chance, walked to a chance at a time.
        std::array<double, 4> logHitMisses{};
        auto bucket = trialsByChance.begin();
        int usedInBucket = 0;
        auto take = [&](int n) {
            for (std::size_t b = 0; b < bets.size(); ++b) {
                if (!capped[b]) {
                    logHitMisses[b] += n * std::log(betFactor(bets[b], false, bucket->first));
                }
            }
            usedInBucket += n;
        };
        for (int left = k; left > 0;) {
            const int n = std::min(left, bucket->second);
            take(n);
            left -= n;
            if (usedInBucket == bucket->second) {
                ++bucket;
                usedInBucket = 0;
            }
        }
        auto takeNext = [&] {
            if (usedInBucket == bucket->second) {
                ++bucket;
                usedInBucket = 0;
            }
            take(1);
        };
        std::optional<int> reached;
        while (true) {
            std::array<double, 4> logs{};
            for (std::size_t b = 0; b < bets.size(); ++b) {
                logs[b] = capped[b] ? kMinusInfinity
                                    : k * std::log(bets[b]) + logMisses[b] - logHitMisses[b];
            }
            if (logMean(logs) >= logThreshold) {
                reached = k + certain;
                break;
            }
            if (k == trials) {
                break;
            }
            takeNext();
            ++k;
        }
        boundary.push_back(reached);
    }
    return boundary;
}

std::vector<DrawingTrials> streamTrials(PredictionRun method, EvidenceKind kind,
                                        std::span<const BacktestTarget> targets,
                                        std::span<const DrawRecord> history) {
    std::vector<DrawingTrials> trials;
    trials.reserve(targets.size());
    for (const BacktestTarget& t : targets) {
        const CandidateComparison c = compareCandidates(
            t.candidates, method, history[static_cast<std::size_t>(t.target - 1)]);
        if (!c.evaluated) {
            continue;
        }
        switch (kind) {
            case EvidenceKind::Straight:
                trials.push_back({1, {c.straightChance()}});
                break;
            case EvidenceKind::Box:
                trials.push_back({1, {c.boxChance()}});
                break;
            case EvidenceKind::Columns:
                trials.push_back(
                    {runInfo(method).columns,
                     {c.columnChance(0), c.columnChance(1), c.columnChance(2), c.columnChance(3)}});
                break;
        }
    }
    return trials;
}

}  // namespace tevora
