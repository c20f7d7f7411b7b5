#include "prediction/continuous_prediction.h"

#include "prediction/approx_run.h"

namespace tevora {

namespace {

bool isApprox(PredictionRun run) {
    return runInfo(run).method == PredictionMethod::Approx;
}

Game gameOf(PredictionRun run) {
    return runInfo(run).game;
}

}  // namespace

bool predictionRunAccepted(const AppState& state, PredictionRun run, std::string_view txtkai) {
    return isApprox(run) ? !approxRunTarget(state, txtkai).notice
                         : !accumulationRefusal(state, txtkai);
}

PredictionRunOutcome runPrediction(AppState& state, PredictionRun run, std::string_view txtkai) {
    PredictionRunOutcome outcome;
    if (isApprox(run)) {
        ApproxRunOutcome approx = runApproxPrediction(state, gameOf(run), txtkai);
        outcome.txtkai = std::move(approx.txtkai);
        for (auto& [label, text] : approx.labels) {
            outcome.labels.push_back({label, std::move(text)});
        }
        outcome.notice = std::move(approx.notice);
        return outcome;
    }
    AccumulationOutcome accum = runAccumulation(state, gameOf(run), txtkai);
    outcome.txtkai = std::string(txtkai);  // the accumulation analysis never changes the target
    outcome.labels = std::move(accum.labels);
    outcome.pointsGrid = std::move(accum.pointsGrid);
    outcome.rankGrid = std::move(accum.rankGrid);
    outcome.notice = std::move(accum.notice);
    return outcome;
}

ContinuousOutcome runContinuousPrediction(AppState& state, std::string_view txtkai,
                                          PredictionRunObserver* observer) {
    ContinuousOutcome result{std::string(txtkai), std::nullopt};
    for (PredictionRun run : kContinuousOrder) {
        if (observer != nullptr) {
            observer->beforeRun(run, predictionRunAccepted(state, run, result.txtkai));
        }
        PredictionRunOutcome outcome = runPrediction(state, run, result.txtkai);
        result.txtkai = outcome.txtkai;
        if (outcome.notice && !result.notice) {
            result.notice = outcome.notice;
        }
        if (observer != nullptr) {
            observer->afterRun(run, outcome);
        }
    }
    return result;
}

}  // namespace tevora
