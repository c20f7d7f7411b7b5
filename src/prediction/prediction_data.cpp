/*
 * Turns the digit transition rates already held in state into expected rates for each digit of the
 * target drawing. The version that takes a target reads the three drawings before it and hands
 * them to the version working in memory, which averages the rates and writes the result into
 * state. The rates must therefore be in place before either is called.
 */
#include "prediction/prediction_data.h"

#include <vector>

#include "prediction/accumulation_common.h"

namespace tevora {

void generatePredictionDataIn(AppState& state, Game game, std::span<const DrawRecord> drawings) {
    if (drawings.size() < static_cast<std::size_t>(kLagCount)) {
        return;
    }
    const std::span<const DrawRecord> base = drawings.last(kLagCount);
    const auto places = gamePlaces(game);
    const float columns = static_cast<float>(places.size());
    for (int lag = 1; lag <= kLagCount; ++lag) {
        // Base is oldest first, so lag 1 takes base[2], the newest drawing, and lag 3 takes
        // base[0].
        const DrawRecord& from = base[static_cast<std::size_t>(kLagCount - lag)];
        for (Place targetPlace : places) {
            const int v = counterColumn(game, targetPlace);
            DigitRates& out = lagRates(state, lag, targetPlace);
            for (int t = 0; t <= 9; ++t) {
                float sum = 0.0f;
                for (Place sourcePlace : places) {
                    const int16_t a = recordDigit(from, game, sourcePlace);
                    const float rate =
                        isDigit(a)
                            ? state.digitTransRate[lag][counterColumn(game, sourcePlace)][a][v][t]
                            : 0.0f;
                    sum = sum + rate;
                }
                out[t] = sum / columns;
            }
        }
    }
}

std::optional<Notice> generatePredictionData(AppState& state, Game game, int target) {
    if (target < kFirstAccumulationTarget) {
        return tooFewDrawingsNotice();
    }
    // Target 4 reads drawings 1 to 3, the smallest complete base.
    const int last = target - 1;
    std::vector<DrawRecord> base;  // drawings last-2, last-1, last
    if (std::optional<Notice> failure = readDrawings(state, last - 2, last, base)) {
        return failure;
    }

    generatePredictionDataIn(state, game, base);
    return std::nullopt;
}

}  // namespace tevora
