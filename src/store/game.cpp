/*
 * Splits numbers into digits, sorts them, counts their orders and expands column candidates into
 * whole numbers. The functions share no state, and each loops over only the first digitCount(game)
 * places, so the fourth place of an N3 array never affects a result.
 */
#include "store/game.h"

namespace tevora {

Digits digitsOfValue(Game game, int value) {
    Digits digits{};
    // Fills from the last place, so short values gain leading zeros: 42 in N4 gives 0, 0, 4, 2.
    // Places above the game's own are dropped: 1234 in N3 gives 2, 3, 4.
    for (int p = digitCount(game) - 1; p >= 0; --p) {
        digits[static_cast<std::size_t>(p)] = static_cast<int16_t>(value % 10);
        value /= 10;
    }
    return digits;
}

Digits sortedDigits(Game game, Digits digits) {
    // Insertion by hand: at most four digits.
    const int columns = digitCount(game);
    for (int i = 1; i < columns; ++i) {
        const int16_t digit = digits[static_cast<std::size_t>(i)];
        int j = i;
        for (; j > 0 && digits[static_cast<std::size_t>(j - 1)] > digit; --j) {
            digits[static_cast<std::size_t>(j)] = digits[static_cast<std::size_t>(j - 1)];
        }
        digits[static_cast<std::size_t>(j)] = digit;
    }
    return digits;
}

int distinctOrders(Game game, const Digits& digits) {
    // columns! over the factorials of the repeats: each place divides by how many of the places
    // up to it hold its digit, which leaves every step whole.
    const int columns = digitCount(game);
    int orders = 1;
    for (int i = 2; i <= columns; ++i) {
        orders *= i;
    }
    // For 1, 1, 2, 2 the 24 orders are divided by 2, 1 and 2, leaving 6.
    for (int p = 1; p < columns; ++p) {
        int same = 1;
        for (int q = 0; q < p; ++q) {
            same +=
                digits[static_cast<std::size_t>(q)] == digits[static_cast<std::size_t>(p)] ? 1 : 0;
        }
        orders /= same;
    }
    return orders;
}

DigitCombinations combinationsOf(Game game, const ColumnCandidates& candidates) {
    const int columns = digitCount(game);
    DigitCombinations out;
    out.count = 1;
    for (int p = 0; p < columns; ++p) {
        // A column without candidates makes the count 0, so the loop below never divides by zero.
        // Two candidates in each of four columns give 16, which just fills numbers.
        out.count *= candidates.count[static_cast<std::size_t>(p)];
    }
    for (int n = 0; n < out.count; ++n) {
        Digits& number = out.numbers[static_cast<std::size_t>(n)];
        // n is read as a number whose base changes by column: with counts 2, 1, 2, n = 2 picks the
        // second, first and first candidates.
        int rest = n;
        for (int p = columns - 1; p >= 0; --p) {
            const auto i = static_cast<std::size_t>(p);
            number[i] = candidates.digits[i][static_cast<std::size_t>(rest % candidates.count[i])];
            rest /= candidates.count[i];
        }
    }
    return out;
}

}  // namespace tevora
