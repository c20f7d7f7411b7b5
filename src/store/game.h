#pragma once

#include <array>
#include <cstdint>

namespace tevora {

enum class Game : int8_t { N3, N4 };

// Digits of a game's number: 3 for N3, 4 for N4.
constexpr int digitCount(Game game) {
    return game == Game::N3 ? 3 : 4;
}

// Numbers a game can draw: 1000 or 10000.
constexpr int numberCount(Game game) {
    return game == Game::N3 ? 1000 : 10000;
}

// A number's digits, highest place first; N3 uses the first three.
using Digits = std::array<int16_t, 4>;

// The digits of value 0..numberCount(game) - 1, as written with its leading zeros.
Digits digitsOfValue(Game game, int value);

// The game's digits in ascending order, the unused place left as it is: the digits a box ticket
// names.
Digits sortedDigits(Game game, Digits digits);

// The distinct orders of a number's digits: 6, 3 or 1 for N3; 24, 12, 6, 4 or 1 for N4.
int distinctOrders(Game game, const Digits& digits);

// A number's digits 0..9 without their order, as one integer: two numbers have the same one
// exactly when a box ticket of one is hit by the other.
constexpr uint32_t digitBag(Game game, const Digits& digits) {
    uint32_t bag = 0;
    for (int p = 0; p < digitCount(game); ++p) {
        bag += 1u << (3 * digits[static_cast<std::size_t>(p)]);  // a digit is there at most 4 times
    }
    return bag;
}

// The distinct digit candidates of each column (at most two), highest first.
struct ColumnCandidates {
    std::array<std::array<int16_t, 2>, 4> digits{};
    std::array<int8_t, 4> count{};
};

// Every number made of one candidate of each column: distinct, since the candidates are. The
// last column changes fastest.
struct DigitCombinations {
    int count = 0;
    std::array<Digits, 16> numbers{};
};

DigitCombinations combinationsOf(Game game, const ColumnCandidates& candidates);

}  // namespace tevora
