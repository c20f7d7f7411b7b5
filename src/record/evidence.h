#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "prediction/backtest.h"
#include "prediction/prediction_runs.h"
#include "store/draw_record.h"
#include "store/prediction_record.h"

namespace tevora {

// The evidence against chance is a betting score: under fair drawings it reaches a threshold t
// with probability at most 1/t, however often it is looked at (Ville's inequality).
inline constexpr double kEvidenceThreshold = 20.0;        // the verdict: 5 %
inline constexpr double kMethodEvidenceThreshold = 80.0;  // one method of four: 5 % over all

enum class EvidenceKind { Straight, Box, Columns };
inline constexpr std::array<EvidenceKind, 3> kEvidenceKinds = {
    EvidenceKind::Straight, EvidenceKind::Box, EvidenceKind::Columns};

// "straight", "box", "columns": the kind's name in the command line's JSON.
const char* evidenceKindKey(EvidenceKind kind);

// The bets of a stream, each that the method hits r times as often as chance; the stream holds
// their mean.
inline constexpr std::array<double, 4> kHitBets = {1.5, 2.0, 3.0, 5.0};
inline constexpr std::array<double, 4> kColumnBets = {1.1, 1.25, 1.5, 2.0};
const std::array<double, 4>& evidenceBets(EvidenceKind kind);

// The factor of one trial for the bet r when a hit has the given chance under a fair drawing:
// 1 + (r - 1)(x - p)/(1 - p), r on a hit and (1 - r p)/(1 - p) on a miss, so its mean under
// chance is 1. r is capped at 1/p; a chance of 0 or 1 gives 1.
double betFactor(double r, bool hit, double chance);

// One drawing as the evidence sees it.
struct EvidenceDrawing {
    int target = 0;
    std::optional<PredictionSet> candidates;  // empty: no honest prediction for it
    DrawRecord winning;
};

struct EvidenceStream {
    PredictionRun method = PredictionRun::N3Approx;
    EvidenceKind kind = EvidenceKind::Straight;
    double value = 1.0;
    double logValue = 0.0;  // exact where value meets the limits of a double
};

struct Evidence {
    double value = 1.0;     // the mean of the twelve streams
    double logValue = 0.0;  // its natural logarithm
    int start = 0;          // the first drawing whose factors count; 0 while none has
    int counted = 0;        // drawings whose factors count
    // The largest verdict so far and the drawing after which it stood (0 while it never rose
    // above 1). Ville's inequality bounds the largest value too: under chance it reaches 20 at
    // any time with probability at most 5 %.
    double peakValue = 1.0;
    int peakTarget = 0;
    // By method in kContinuousOrder, then straight, box, columns.
    std::array<EvidenceStream, 12> streams{};
    std::array<double, 4> methods{1.0, 1.0, 1.0, 1.0};  // the mean of each method's streams

    bool beyondChance() const { return value >= kEvidenceThreshold; }
    bool methodBeyondChance(std::size_t m) const { return methods[m] >= kMethodEvidenceThreshold; }
};

// The evidence built one drawing at a time, so that a chart can follow its path.
class EvidenceProcess {
  public:
    EvidenceProcess();

    // Multiplies in the factors of one drawing, its four methods' candidates against its winning
    // number. A drawing without an honest prediction gives a factor of 1 to every stream; a
    // winning number with a digit outside 0..9, to the streams of that game.
    void add(const EvidenceDrawing& drawing);
    // The same from the drawing's four comparisons, in the order of kContinuousOrder.
    void add(int target, const std::array<CandidateComparison, 4>& compared);

    Evidence current() const;

  private:
    // The logarithm of the product of each stream's factors, per bet. Kept as logarithms because
    // the products of thousands of factors leave the range of a double: under chance a columns
    // stream loses about e^-0.37 a drawing and would reach 0 after some two thousand drawings,
    // from where no later run of hits could lift it.
    std::array<std::array<double, 4>, 12> logProducts_{};
    double peakLog_ = 0.0;
    int peakTarget_ = 0;
    int start_ = 0;
    int counted_ = 0;
};

// The evidence of the drawings in order from their start.
Evidence evidenceOf(std::span<const EvidenceDrawing> drawings);

// The evidence of a backtest's targets (history[d - 1] is drawing d): every target counts.
Evidence backtestEvidence(std::span<const BacktestTarget> targets,
                          std::span<const DrawRecord> history);
// The same from the backtest's comparisons: [method][i] compares targets[i].
Evidence backtestEvidence(std::span<const BacktestTarget> targets,
                          const std::array<std::span<const CandidateComparison>, 4>& comparisons);

// The trials of one drawing in a stream: one for straight and box, one a column for columns.
struct DrawingTrials {
    int count = 0;
    std::array<double, 4> chance{};
};

// For a chart of a stream's cumulative hits: after each drawing, the fewest hits at which the
// stream's evidence is sure to have reached threshold, whichever of the trials hit; empty when
// no count of hits reachable by then does. A path that touches the boundary has evidence at least
// threshold, so under fair drawings a line reaches it anywhere with probability at most
// 1/threshold. Where all chances are equal the boundary is exactly where the evidence crosses.
std::vector<std::optional<int>> evidenceBoundary(EvidenceKind kind,
                                                 std::span<const DrawingTrials> drawings,
                                                 double threshold = kEvidenceThreshold);

// The trials of one method's stream at each target whose winning number it can be compared
// with (history[d - 1] is drawing d), in the order of the targets: the points of its chart.
std::vector<DrawingTrials> streamTrials(PredictionRun method, EvidenceKind kind,
                                        std::span<const BacktestTarget> targets,
                                        std::span<const DrawRecord> history);

}  // namespace tevora
