/*
 * Maps digits to column codes and back by multiplying modulo 10, and derives the odd, large and
 * transition values. The two factor tables must change together: for each place the product of its
 * factors ends in 1, which is what makes columnDigit undo columnCode.
 */
#include "store/column_code.h"

namespace tevora {

namespace {

int mod10(int value) {
    // % takes the sign of the dividend, so -3 leaves -3 here and becomes 7 below.
    const int r = value % 10;
    return r < 0 ? r + 10 : r;
}

int codeFactor(Place place) {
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

int digitFactor(Place place) {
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

}  // namespace

int16_t columnCode(Place place, int16_t digit) {
    // Hundreds, digit 4: 9 * 4 = 36 gives code 6, and columnDigit turns 9 * 6 = 54 back into 4.
    return static_cast<int16_t>(mod10(codeFactor(place) * mod10(digit)));
}

int16_t columnDigit(Place place, int16_t code) {
    return static_cast<int16_t>(mod10(digitFactor(place) * mod10(code)));
}

int16_t oddFlag(int16_t digit) {
    return static_cast<int16_t>(digit == 1 || digit == 3 || digit == 5 || digit == 7 || digit == 9);
}

int16_t largeFlag(int16_t digit) {
    return static_cast<int16_t>(digit >= 5 && digit <= 9);
}

int16_t transition(int16_t code, int16_t previousCode) {
    int difference = code - previousCode;
    if (difference < 0) {
        difference += 10;
    }
    // Codes read from a damaged file may lie outside 0..9; keep the result in 0..9 regardless.
    return static_cast<int16_t>(mod10(difference));
}

}  // namespace tevora
