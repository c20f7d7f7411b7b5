#include "prediction/transition_counters.h"

#include <array>
#include <vector>

#include "prediction/accumulation_common.h"
#include "store/numbers.h"

namespace tevora {

namespace {

struct DrawDigits {
    std::array<int16_t, 4> digit{};  // by position in the game's places, highest first
    bool valid = true;
};

std::vector<DrawDigits> digitsOf(const std::vector<DrawRecord>& records, Game game) {
    const auto places = gamePlaces(game);
    std::vector<DrawDigits> result(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (std::size_t p = 0; p < places.size(); ++p) {
            const int16_t d = recordDigit(records[i], game, places[p]);
            result[i].digit[p] = d;
            result[i].valid = result[i].valid && isDigit(d);
        }
    }
    return result;
}

}  // namespace

std::optional<Notice> countTransitions(AppState& state, Game game, int target) {
    const int last = target - 1;  // the drawing before the one to be predicted
    std::vector<DrawRecord> records;
    if (std::optional<Notice> failure = readDrawings(state, 1, last, records)) {
        return failure;
    }
    const std::vector<DrawDigits> draws = digitsOf(records, game);

    const auto places = gamePlaces(game);
    std::array<int, 4> column{};
    for (std::size_t p = 0; p < places.size(); ++p) {
        column[p] = counterColumn(game, places[p]);
    }

    DigitTransCount& count = state.digitTransCount;
    DigitTransRate& rate = state.digitTransRate;
    for (int lag = 1; lag <= kLagCount; ++lag) {
        for (std::size_t s = 0; s < places.size(); ++s) {
            for (auto& bySource : count[lag][column[s]]) {
                for (std::size_t v = 0; v < places.size(); ++v) {
                    bySource[column[v]].fill(0);
                }
            }
        }
    }

    for (int lag = 1; lag <= kLagCount; ++lag) {
        // draws[i] is drawing i + 1, so the pairs are (draws[i], draws[i + lag]).
        for (std::size_t i = 0; i + lag < draws.size(); ++i) {
            const DrawDigits& from = draws[i];
            const DrawDigits& to = draws[i + lag];
            if (!from.valid || !to.valid) {
                continue;
            }
            for (std::size_t s = 0; s < places.size(); ++s) {
                auto& bySource = count[lag][column[s]][from.digit[s]];
                for (std::size_t v = 0; v < places.size(); ++v) {
                    ++bySource[column[v]][to.digit[v]];
                }
            }
        }

        for (std::size_t s = 0; s < places.size(); ++s) {
            for (int a = 0; a <= 9; ++a) {
                for (std::size_t v = 0; v < places.size(); ++v) {
                    auto& slots = count[lag][column[s]][a][column[v]];
                    int total = 0;
                    for (int t = 0; t <= 9; ++t) {
                        total += slots[t];
                    }
                    slots[10] = static_cast<int16_t>(total);

                    auto& rates = rate[lag][column[s]][a][column[v]];
                    for (int t = 0; t <= 9; ++t) {
                        rates[t] = slots[10] == 0
                                       ? 0.0f
                                       : toSingle(static_cast<double>(slots[t]) /
                                                  static_cast<double>(slots[10]) * 100.0);
                    }
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace tevora
