#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "prediction/accumulation_run.h"
#include "prediction/point_tally.h"
#include "prediction/prediction_runs.h"
#include "store/app_state.h"
#include "store/draw_facts.h"
#include "store/history_lock.h"
#include "store/history_report.h"
#include "store/notice.h"

namespace tevora {

// What one run leaves for the window.
struct PredictionRunOutcome {
    std::string txtkai;             // the text of txtkai after the run
    std::vector<LabelText> labels;  // the labels the run sets; empty when it was refused
    std::optional<PointsGrid> pointsGrid;
    std::optional<RankGrid> rankGrid;
    std::optional<Notice> notice;
};

// False when the run will refuse txtkai's target with a notice and so change no label.
bool predictionRunAccepted(const AppState& state, PredictionRun run, std::string_view txtkai);

// One run ("予想３－１", "予想４－１", "予想３－２" or "予想４－２") for the target in txtkai.
PredictionRunOutcome runPrediction(AppState& state, PredictionRun run, std::string_view txtkai);
// The same under the writer lock the caller holds (a window that waits for it without freezing);
// one that is not held runs all the same and stores nothing, with the lock's notice.
PredictionRunOutcome runPrediction(AppState& state, PredictionRun run, std::string_view txtkai,
                                   const HistoryLock& lock);

// Lets the window repaint around each run of a "連続予想" press.
class PredictionRunObserver {
  public:
    virtual ~PredictionRunObserver() = default;
    virtual void beforeRun(PredictionRun run, bool accepted) = 0;
    virtual void afterRun(PredictionRun run, const PredictionRunOutcome& outcome) = 0;
};

struct ContinuousOutcome {
    std::string txtkai;            // the text of txtkai after the last run
    std::optional<Notice> notice;  // the first notice of the press, the only one shown
    // What the window says when the drawings before the target hold missing or damaged ones,
    // which the runs read as the file holds them; empty otherwise.
    std::optional<Notice> unreadableHistory;
};

// "連続予想": the four runs in order, each reading txtkai as the run before left it. The press
// holds the writer lock throughout (without it, it refuses with the lock's notice and runs
// nothing), reads the history once, and writes the record it stores once at its end, made
// durable before it returns.
ContinuousOutcome runContinuousPrediction(AppState& state, std::string_view txtkai,
                                          PredictionRunObserver* observer = nullptr);
// Whose target a press predicts: the one in txtkai, or the drawing after the last as the history
// stands under the lock (a window that shows the next drawing and was not told another).
enum class PressTarget { AsTyped, NextDrawing };

// The same under the writer lock the caller holds (a window that waits for it without freezing;
// one that is not held refuses as above). A caller that read the history whole under the lock
// hands it in, and the press takes its records instead of reading them again.
ContinuousOutcome runContinuousPrediction(AppState& state, std::string_view txtkai,
                                          const HistoryLock& lock,
                                          PredictionRunObserver* observer = nullptr,
                                          PressTarget target = PressTarget::AsTyped,
                                          const DrawFacts* facts = nullptr,
                                          HistoryReading* history = nullptr);

}  // namespace tevora
