/*
 * Finds the run that owns a result label and builds the method and run names that the windows and
 * tables show, taking the varying parts from kPredictionRuns.
 */
#include "prediction/prediction_runs.h"

#include <algorithm>

namespace tevora {

// The runs' label lists do not overlap, so the first match is the only one.
const PredictionRunInfo* runOfLabel(int label) {
    for (const PredictionRunInfo& run : kPredictionRuns) {
        if (std::find(run.labels.begin(), run.labels.end(), label) != run.labels.end()) {
            return &run;
        }
    }
    return nullptr;
}

const char* methodName(PredictionMethod method) {
    return method == PredictionMethod::Approx ? "近似検索型" : "蓄積分析型";
}

std::string methodCaption(PredictionMethod method) {
    return std::string(methodName(method)) + "予想";
}

std::string runHeading(PredictionRun run) {
    const PredictionRunInfo& info = runInfo(run);
    return std::string(info.game == Game::N3 ? "N3 " : "N4 ") + methodName(info.method) + "（" +
           info.button + "）";
}

}  // namespace tevora
