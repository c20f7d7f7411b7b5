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

// The game's digits of a record, highest place first (as gamePlaces orders them).
const int16_t* gameDigits(const DrawRecord& record, Game game) {
    return game == Game::N4 ? record.n4Digit.data() : record.n3Digit.data();
}

std::vector<DrawDigits> digitsOf(std::span<const DrawRecord> records, Game game) {
    const std::size_t places = gamePlaces(game).size();
    std::vector<DrawDigits> result(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int16_t* digits = gameDigits(records[i], game);
        for (std::size_t p = 0; p < places; ++p) {
            result[i].digit[p] = digits[p];
            result[i].valid = result[i].valid && isDigit(digits[p]);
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
    // A drawing holds its digits as two codes of two places each, 11 * first + second with 10
    // for every place of a drawing that has a digit outside 0..9 (N3's second code has one
    // place). Each source place then fills, per lag, one histogram per code: half the counting
    // of one histogram per pair of places.
    const std::size_t count = drawings.size();
    std::vector<uint8_t> source(count * 4);  // [i * 4 + place]
    std::array<std::vector<uint8_t>, 2> code{std::vector<uint8_t>(count),
                                             std::vector<uint8_t>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        const int16_t* drawn = gameDigits(drawings[i], game);
        bool valid = true;
        for (std::size_t p = 0; p < columns; ++p) {
            valid = valid && isDigit(drawn[p]);
        }
        std::array<unsigned, 4> digit{};
        for (std::size_t p = 0; p < columns; ++p) {
            digit[p] = valid ? static_cast<unsigned>(drawn[p]) : 10u;
            source[i * 4 + p] = static_cast<uint8_t>(digit[p]);
        }
        code[0][i] = static_cast<uint8_t>(digit[0] * 11 + digit[1]);
        code[1][i] = static_cast<uint8_t>(digit[2] * 11 + (columns == 4 ? digit[3] : 0u));
    }
    constexpr std::size_t kBins = 11 * 11 * 11;  // [a][first][second]
    std::array<std::vector<int>, 2> bins{std::vector<int>(kBins), std::vector<int>(kBins)};
    for (int lag = 1; lag <= kLagCount; ++lag) {
        const auto distance = static_cast<std::size_t>(lag);
        for (std::size_t s = 0; s < columns; ++s) {
            std::fill(bins[0].begin(), bins[0].end(), 0);
            std::fill(bins[1].begin(), bins[1].end(), 0);
            int* first = bins[0].data();
            int* second = bins[1].data();
            const uint8_t* to0 = code[0].data() + distance;
            const uint8_t* to1 = code[1].data() + distance;
            for (std::size_t i = 0; i + distance < count; ++i) {
                const unsigned row = source[i * 4 + s] * 121u;
                ++first[row + to0[i]];
                ++second[row + to1[i]];
            }
            // Places 2k and 2k + 1 are the two digits of code k.
            for (std::size_t v = 0; v < columns; ++v) {
                const int* counted = bins[v / 2].data();
                const bool high = v % 2 == 0;
                for (int a = 0; a <= 9; ++a) {
                    auto& slots = state.digitTransCount[lag][column[s]][a][column[v]];
                    for (int t = 0; t <= 9; ++t) {
                        int total = 0;
                        for (int other = 0; other <= 10; ++other) {
                            total += counted[a * 121 + (high ? t * 11 + other : other * 11 + t)];
                        }
                        // At most 9999 pairs are counted, far inside 16 bits.
                        slots[t] = toInt16(total).value_or(std::numeric_limits<int16_t>::max());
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
    addTransitionsForNext(state, game, drawings, drawings.size() - 1);
}

void addTransitionsForNext(AppState& state, Game game, std::span<const DrawRecord> drawings,
                           std::size_t counted) {
    if (counted >= drawings.size()) {
        return;
    }
    for (std::size_t n = std::max<std::size_t>(counted, 1); n < drawings.size(); ++n) {
        countLatestPairs(state, game, drawings.first(n + 1));
    }
    // The next prediction data read, for lag k, the rates of the digits of drawing last + 1 - k.
    const std::size_t first = drawings.size() > kLagCount ? drawings.size() - kLagCount : 0;
    const std::vector<DrawDigits> draws = digitsOf(drawings.subspan(first), game);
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
