#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "store/column_code.h"
#include "store/prediction_record.h"

namespace tevora {

// The two methods, each filling one half of the prediction set.
enum class PredictionMethod { Approx, Accumulation };

// The four prediction runs of the prediction window, in the order "連続予想" performs them.
enum class PredictionRun { N3Approx, N4Approx, N3Accum, N4Accum };
inline constexpr std::array<PredictionRun, 4> kContinuousOrder = {
    PredictionRun::N3Approx, PredictionRun::N4Approx, PredictionRun::N3Accum,
    PredictionRun::N4Accum};
// The order of the window's frames: N3 above N4, each approximate search left of accumulation.
inline constexpr std::array<PredictionRun, 4> kFrameOrder = {
    PredictionRun::N3Approx, PredictionRun::N3Accum, PredictionRun::N4Approx,
    PredictionRun::N4Accum};

// The result labels (lbly indexes) of each run, top to bottom.
inline constexpr std::array<int, 2> kN3ApproxLabels = {4, 5};
inline constexpr std::array<int, 4> kN4ApproxLabels = {0, 1, 2, 3};
inline constexpr std::array<int, 2> kN3AccumLabels = {10, 11};
inline constexpr std::array<int, 4> kN4AccumLabels = {6, 7, 8, 9};

// Everything that tells one run from the others.
struct PredictionRunInfo {
    PredictionRun run;
    PredictionMethod method;
    Game game;
    int block;                    // its first candidate in PredictionSet
    int columns;                  // 3 for N3, 4 for N4; the block holds 2 * columns candidates
    std::span<const int> labels;  // the lbly labels it sets
    const char* key;              // its name in the CLI's JSON
    const char* button;           // its button: cmdy31, cmdy41, cmdy32, cmdy42
    const char* frame;            // the caption of its frame: fray31, fray41, fray32, fray42
};

inline constexpr std::array<PredictionRunInfo, 4> kPredictionRuns = {{
    {PredictionRun::N3Approx, PredictionMethod::Approx, Game::N3, kN3ApproxBlock, 3,
     kN3ApproxLabels, "n3Approx", "予想３－１", "予想１ for ナンバーズ３"},
    {PredictionRun::N4Approx, PredictionMethod::Approx, Game::N4, kN4ApproxBlock, 4,
     kN4ApproxLabels, "n4Approx", "予想４－１", "予想１ for ナンバーズ４"},
    {PredictionRun::N3Accum, PredictionMethod::Accumulation, Game::N3, kN3AccumBlock, 3,
     kN3AccumLabels, "n3Accum", "予想３－２", "予想２ for ナンバーズ３"},
    {PredictionRun::N4Accum, PredictionMethod::Accumulation, Game::N4, kN4AccumBlock, 4,
     kN4AccumLabels, "n4Accum", "予想４－２", "予想２ for ナンバーズ４"},
}};

constexpr const PredictionRunInfo& runInfo(PredictionRun run) {
    return kPredictionRuns[static_cast<std::size_t>(run)];
}

constexpr PredictionRun runOf(PredictionMethod method, Game game) {
    if (method == PredictionMethod::Approx) {
        return game == Game::N3 ? PredictionRun::N3Approx : PredictionRun::N4Approx;
    }
    return game == Game::N3 ? PredictionRun::N3Accum : PredictionRun::N4Accum;
}

// The run whose frame holds lbly(label); null for a label outside 0..11.
const PredictionRunInfo* runOfLabel(int label);

// The method's short name, "近似検索型" or "蓄積分析型".
const char* methodName(PredictionMethod method);

// The name beside the run buttons (lblway31 …): "近似検索型予想" or "蓄積分析型予想".
std::string methodCaption(PredictionMethod method);

// The run as the backtest table heads it: "N3 近似検索型（予想３－１）".
std::string runHeading(PredictionRun run);

}  // namespace tevora
