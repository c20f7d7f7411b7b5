#pragma once

#include <cstdint>

#include "store/game.h"

namespace tevora {

// A digit column, highest place first as in every per-column array.
enum class Place : int8_t { Thousands, Hundreds, Tens, Ones };

// Column places of the two games, highest first.
inline constexpr Place kN3Places[3] = {Place::Hundreds, Place::Tens, Place::Ones};
inline constexpr Place kN4Places[4] = {Place::Thousands, Place::Hundreds, Place::Tens, Place::Ones};

// Defined here so that the checks of every record of a history inline them.
namespace column_code_detail {

constexpr int mod10(int value) {
    const int r = value % 10;
    return r < 0 ? r + 10 : r;
}

constexpr int codeFactor(Place place) {
    switch (place) {
        case Place::Thousands:
            return 3;
        case Place::Hundreds:
            return 9;
        case Place::Tens:
            return 7;
        case Place::Ones:
            return 1;
    }
    return 1;
}

constexpr int digitFactor(Place place) {
    switch (place) {
        case Place::Thousands:
            return 7;
        case Place::Hundreds:
            return 9;
        case Place::Tens:
            return 3;
        case Place::Ones:
            return 1;
    }
    return 1;
}

}  // namespace column_code_detail

// The code of digit d in a column (a multiplication modulo 10). Values outside 0..9 are taken
// modulo 10 first, so every input gives a code 0..9.
constexpr int16_t columnCode(Place place, int16_t digit) {
    using namespace column_code_detail;
    return static_cast<int16_t>(mod10(codeFactor(place) * mod10(digit)));
}

// The digit of code k in a column; the inverse of columnCode.
constexpr int16_t columnDigit(Place place, int16_t code) {
    using namespace column_code_detail;
    return static_cast<int16_t>(mod10(digitFactor(place) * mod10(code)));
}

// 1 for 1, 3, 5, 7, 9; 0 otherwise.
constexpr int16_t oddFlag(int16_t digit) {
    return static_cast<int16_t>(digit == 1 || digit == 3 || digit == 5 || digit == 7 || digit == 9);
}

// 1 for 5 to 9; 0 otherwise.
constexpr int16_t largeFlag(int16_t digit) {
    return static_cast<int16_t>(digit >= 5 && digit <= 9);
}

// (code - previousCode) mod 10 in 0..9.
constexpr int16_t transition(int16_t code, int16_t previousCode) {
    int difference = code - previousCode;
    if (difference < 0) {
        difference += 10;
    }
    // Codes read from a damaged file may lie outside 0..9; keep the result in 0..9 regardless.
    return static_cast<int16_t>(column_code_detail::mod10(difference));
}

}  // namespace tevora
