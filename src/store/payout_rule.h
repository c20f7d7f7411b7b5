#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "store/draw_record.h"
#include "store/game.h"

namespace tevora {

inline constexpr long long kTicketPrice = 200;  // yen
// The share of all stakes that is paid back, spread over the winning tickets.
inline constexpr long long kPayoutPercent = 45;
// What one ticket returns on average, whatever number and kind is bought.
inline constexpr long long kAverageReturnPerTicket = kTicketPrice * kPayoutPercent / 100;

enum class TicketKind {
    Straight,     // the digits in their order
    Box,          // the digits in any order
    SetStraight,  // a set ticket (half straight, half box) hit in order
    SetBox,       // a set ticket hit in another order
    Mini,         // N3 only: the last two digits in order
};

inline constexpr std::array<TicketKind, 5> kTicketKinds = {TicketKind::Straight, TicketKind::Box,
                                                           TicketKind::SetStraight,
                                                           TicketKind::SetBox, TicketKind::Mini};

// Whether a number can be bought, and so paid, as kind: box and set need two different digits,
// and N4 has no ミニ.
bool prizeExists(Game game, TicketKind kind, const Digits& digits);
// The same for the number as the text of its digits ("777").
bool prizeExists(Game game, TicketKind kind, std::string_view digits);

// The theoretical payout of one winning ticket: kPayoutPercent of the stake over the chance of
// the hit. Empty when the number cannot be bought so.
std::optional<long long> theoreticalPayout(Game game, TicketKind kind, const Digits& digits);

// A chance as "8/1000（0.800%）".
std::string chanceText(int numbers, int outOf);

// Whether a box ticket of a hits the winning number b: the same digits in any order.
constexpr bool sameDigitsAnyOrder(Game game, const Digits& a, const Digits& b) {
    return digitBag(game, a) == digitBag(game, b);
}

// The digits of a game's winning number in record; empty when one is outside 0..9.
std::optional<Digits> winningDigits(Game game, const DrawRecord& record);

}  // namespace tevora
