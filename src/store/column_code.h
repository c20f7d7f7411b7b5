#pragma once

#include <cstdint>

#include "store/game.h"

namespace tevora {

// A digit column, highest place first as in every per-column array.
enum class Place : int8_t { Thousands, Hundreds, Tens, Ones };

// Column places of the two games, highest first.
inline constexpr Place kN3Places[3] = {Place::Hundreds, Place::Tens, Place::Ones};
inline constexpr Place kN4Places[4] = {Place::Thousands, Place::Hundreds, Place::Tens, Place::Ones};

// The code of digit d in a column (a multiplication modulo 10). Values outside 0..9 are taken
// modulo 10 first, so every input gives a code 0..9.
int16_t columnCode(Place place, int16_t digit);

// The digit of code k in a column; the inverse of columnCode.
int16_t columnDigit(Place place, int16_t code);

// 1 for 1, 3, 5, 7, 9; 0 otherwise.
int16_t oddFlag(int16_t digit);

// 1 for 5 to 9; 0 otherwise.
int16_t largeFlag(int16_t digit);

// (code - previousCode) mod 10 in 0..9.
int16_t transition(int16_t code, int16_t previousCode);

}  // namespace tevora
