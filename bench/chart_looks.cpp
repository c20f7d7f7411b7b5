// How often a player who looks at 成績's charts every evening sees a line touch the band's upper
// edge under fair drawings. Each chart counts from the first drawing of its range, the latest
// 1000, so its start moves with every new drawing; the band's edge holds 5 % for one look only.
// Prints, for each of the twelve charts, the share of runs in which the line touched the edge on
// the first evening, on some evening of 200 and of 1000.
//
//   tevora_chart_looks [runs]   (default 2000)

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "bench/bench_history.h"
#include "record/method_record.h"
#include "record/record_view.h"

namespace {

using namespace tevora;

constexpr int kRange = kDefaultRecordTargets;
constexpr int kNights = 1000;

struct Rates {
    double once = 0.0;
    double nights200 = 0.0;
    double nights1000 = 0.0;
};

// The stream's trials as a constant drawing: each trial's chance is its mean over the range, so
// that every evening's band is the same function of the drawings since the range's start.
DrawingTrials meanTrials(std::span<const DrawingTrials> trials) {
    DrawingTrials mean;
    mean.count = trials.front().count;
    for (const DrawingTrials& t : trials) {
        for (int i = 0; i < mean.count; ++i) {
            mean.chance[static_cast<std::size_t>(i)] += t.chance[static_cast<std::size_t>(i)];
        }
    }
    for (int i = 0; i < mean.count; ++i) {
        mean.chance[static_cast<std::size_t>(i)] /= static_cast<double>(trials.size());
    }
    return mean;
}

Rates simulate(EvidenceKind kind, const DrawingTrials& drawing, int runs, std::mt19937_64& random) {
    const std::vector<DrawingTrials> range(kRange, drawing);
    const std::vector<std::optional<int>> edge = evidenceBoundary(kind, range);
    std::vector<int> hits(kRange + kNights);  // hits[i]: the hits of drawings 0..i - 1
    int once = 0;
    int within200 = 0;
    int within1000 = 0;
    for (int run = 0; run < runs; ++run) {
        int sum = 0;
        hits[0] = 0;
        for (std::size_t d = 0; d + 1 < hits.size(); ++d) {
            for (int i = 0; i < drawing.count; ++i) {
                std::bernoulli_distribution hit(drawing.chance[static_cast<std::size_t>(i)]);
                sum += hit(random) ? 1 : 0;
            }
            hits[d + 1] = sum;
        }
        // Evening n shows drawings n .. n + kRange - 1.
        int first = kNights;
        for (int n = 0; n < kNights && first == kNights; ++n) {
            for (int k = 0; k < kRange; ++k) {
                const std::optional<int>& e = edge[static_cast<std::size_t>(k)];
                if (e &&
                    hits[static_cast<std::size_t>(n + k + 1)] - hits[static_cast<std::size_t>(n)] >=
                        *e) {
                    first = n;
                    break;
                }
            }
        }
        once += first == 0 ? 1 : 0;
        within200 += first < 200 ? 1 : 0;
        within1000 += first < kNights ? 1 : 0;
    }
    const auto share = [runs](int n) { return 100.0 * n / runs; };
    return {share(once), share(within200), share(within1000)};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const std::vector<DrawRecord> history = bench::variedRecords(3000);
    const RecordOutcome outcome = recordBacktest(history, 3000 - kRange + 1, 3000);
    if (!outcome.report) {
        std::fprintf(stderr, "the backtest did not run\n");
        return 1;
    }
    std::mt19937_64 random(20270103);
    std::printf("fair drawings, %d runs; the line touches the edge (%%)\n", runs);
    std::printf("%-24s %-8s %8s %10s %11s\n", "method", "kind", "one look", "200 nights",
                "1000 nights");
    for (PredictionRun method : kContinuousOrder) {
        for (EvidenceKind kind : kEvidenceKinds) {
            const std::vector<DrawingTrials> trials =
                streamTrials(method, kind, outcome.report->targets, history);
            if (trials.empty()) {
                continue;
            }
            const Rates r = simulate(kind, meanTrials(trials), runs, random);
            std::printf("%-24s %-8s %8.1f %10.1f %11.1f\n", runInfo(method).key,
                        evidenceKindKey(kind), r.once, r.nights200, r.nights1000);
        }
    }
    return 0;
}
