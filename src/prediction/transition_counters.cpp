#include "prediction/transition_counters.h"

#include <array>
#include <limits>
#include <span>
#include <vector>

#include "prediction/accumulation_common.h"
#include "store/numbers.h"

namespace tevora {

namespace {

struct DrawDigits {
    std::array<int16_t, 4> digit{};  // by position in the game's places, highest first
    bool valid = true;
};

std::vector<DrawDigits> digitsOf(std::span<const DrawRecord> records, Game game) {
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

std::array<int, 4> counterColumns(Game game) {
    const auto places = gamePlaces(game);
    std::array<int, 4> column{};
    for (std::size_t p = 0; p < places.size(); ++p) {
        column[p] = counterColumn(game, places[p]);
    }
    return column;
}

// Counts the pairs (i, i + lag) whose later drawing is draws[later].
void countPairsEndingAt(DigitTransCount& count, Game game, const std::vector<DrawDigits>& draws,
                        std::size_t later) {
    const std::size_t columns = gamePlaces(game).size();
    const std::array<int, 4> column = counterColumns(game);
    const DrawDigits& to = draws[later];
    for (int lag = 1; lag <= kLagCount && static_cast<std::size_t>(lag) <= later; ++lag) {
        const DrawDigits& from = draws[later - static_cast<std::size_t>(lag)];
        if (!from.valid || !to.valid) {
            continue;
        }
        for (std::size_t s = 0; s < columns; ++s) {
            auto& bySource = count[lag][column[s]][from.digit[s]];
            for (std::size_t v = 0; v < columns; ++v) {
                ++bySource[column[v]][to.digit[v]];
            }
        }
    }
}

// Slot 10 and the rates of one cell [lag][s][a][v] from its counts.
void refreshCell(AppState& state, int lag, int s, int a, int v) {
    auto& slots = state.digitTransCount[lag][s][a][v];
    int total = 0;
    for (int t = 0; t <= 9; ++t) {
        total += slots[t];
    }
    // At most 9999 pairs are counted, far inside 16 bits.
    slots[10] = toInt16(total).value_or(std::numeric_limits<int16_t>::max());
    auto& rates = state.digitTransRate[lag][s][a][v];
    for (int t = 0; t <= 9; ++t) {
        rates[t] = transitionRate(slots[t], slots[10]);
    }
}

// The sums (slot 10) and the rates of the game's block from its counts.
void updateRates(AppState& state, Game game) {
    const std::size_t columns = gamePlaces(game).size();
    const std::array<int, 4> column = counterColumns(game);
    for (int lag = 1; lag <= kLagCount; ++lag) {
        for (std::size_t s = 0; s < columns; ++s) {
            for (int a = 0; a <= 9; ++a) {
                for (std::size_t v = 0; v < columns; ++v) {
                    refreshCell(state, lag, column[s], a, column[v]);
                }
            }
        }
    }
}

}  // namespace

void countTransitionsIn(AppState& state, Game game, std::span<const DrawRecord> drawings) {
    const std::size_t columns = gamePlaces(game).size();
    const std::array<int, 4> column = counterColumns(game);
    // Each place's digits in a row of their own, 10 for every place of a drawing that has a
    // digit outside 0..9, so that each pair of places is one pass filling a histogram.
    const std::vector<DrawDigits> draws = digitsOf(drawings, game);
    const std::size_t count = draws.size();
    std::array<std::vector<uint8_t>, 4> digits;
    for (std::size_t p = 0; p < columns; ++p) {
        digits[p].resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            digits[p][i] = draws[i].valid ? static_cast<uint8_t>(draws[i].digit[p]) : uint8_t{10};
        }
    }
    for (std::size_t s = 0; s < columns; ++s) {
        for (std::size_t v = 0; v < columns; ++v) {
            // One pass counts the three lags: pairs[lag - 1][a * 11 + t].
            std::array<std::array<int, 11 * 11>, kLagCount> pairs{};
            const uint8_t* from = digits[s].data();
            const uint8_t* to = digits[v].data();
            int* lag1 = pairs[0].data();
            int* lag2 = pairs[1].data();
            int* lag3 = pairs[2].data();
            std::size_t i = 0;
            for (; i + kLagCount < count; ++i) {
                const unsigned row = from[i] * 11u;
                ++lag1[row + to[i + 1]];
                ++lag2[row + to[i + 2]];
                ++lag3[row + to[i + 3]];
            }
            // The last drawings have partners at the shorter lags only.
            for (; i < count; ++i) {
                for (std::size_t lag = 1; i + lag < count; ++lag) {
                    ++pairs[lag - 1][from[i] * 11u + to[i + lag]];
                }
            }
            for (int lag = 1; lag <= kLagCount; ++lag) {
                const std::array<int, 11 * 11>& counted = pairs[static_cast<std::size_t>(lag - 1)];
                for (int a = 0; a <= 9; ++a) {
                    auto& slots = state.digitTransCount[lag][column[s]][a][column[v]];
                    for (int t = 0; t <= 9; ++t) {
                        // At most 9999 pairs are counted, far inside 16 bits.
                        slots[t] = toInt16(counted[static_cast<std::size_t>(a * 11 + t)])
                                       .value_or(std::numeric_limits<int16_t>::max());
                    }
                }
            }
        }
    }
    updateRates(state, game);
}

float transitionRate(int count, int total) {
    return total == 0 ? 0.0f
                      : toSingle(static_cast<double>(count) / static_cast<double>(total) * 100.0);
}

namespace {

// Counts the pairs that end at the last of drawings (at least two) and gives the digits of the
// last four, the only drawings that take part in them.
std::vector<DrawDigits> countLatestPairs(AppState& state, Game game,
                                         std::span<const DrawRecord> drawings) {
    const std::size_t first = drawings.size() > kLagCount + 1 ? drawings.size() - kLagCount - 1 : 0;
    std::vector<DrawDigits> draws = digitsOf(drawings.subspan(first), game);
    countPairsEndingAt(state.digitTransCount, game, draws, draws.size() - 1);
    return draws;
}

}  // namespace

void addLatestTransitions(AppState& state, Game game, std::span<const DrawRecord> drawings) {
    if (drawings.size() < 2) {
        return;
    }
    countLatestPairs(state, game, drawings);
    updateRates(state, game);
}

void addLatestTransitionsForNext(AppState& state, Game game, std::span<const DrawRecord> drawings) {
    if (drawings.size() < 2) {
        return;
    }
    const std::vector<DrawDigits> draws = countLatestPairs(state, game, drawings);
    // The next prediction data read, for lag k, the rates of the digits of drawing last + 1 - k.
    const std::size_t columns = gamePlaces(game).size();
    const std::array<int, 4> column = counterColumns(game);
    for (int lag = 1; lag <= kLagCount && static_cast<std::size_t>(lag) <= draws.size(); ++lag) {
        const DrawDigits& from = draws[draws.size() - static_cast<std::size_t>(lag)];
        for (std::size_t s = 0; s < columns; ++s) {
            if (!isDigit(from.digit[s])) {
                continue;
            }
            for (std::size_t v = 0; v < columns; ++v) {
                refreshCell(state, lag, column[s], from.digit[s], column[v]);
            }
        }
    }
}

std::optional<Notice> countTransitions(AppState& state, Game game, int target) {
    const int last = target - 1;  // the drawing before the one to be predicted
    std::vector<DrawRecord> records;
    if (std::optional<Notice> failure = readDrawings(state, 1, last, records)) {
        return failure;
    }
    countTransitionsIn(state, game, records);
    return std::nullopt;
}

}  // namespace tevora
