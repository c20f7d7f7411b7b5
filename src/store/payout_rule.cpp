/*
 * Decides which kinds of ticket a number can be bought as and works out their theoretical payouts
 * in whole yen. Both prizeExists overloads reduce the number to whether all its digits are equal
 * and share one rule, which theoreticalPayout asks first.
 */
#include "store/payout_rule.h"

#include <algorithm>

#include "store/numbers.h"

namespace tevora {

namespace {

// A number of one digit has one order: its box is its straight.
bool needsTwoDigits(TicketKind kind) {
    return kind == TicketKind::Box || kind == TicketKind::SetStraight || kind == TicketKind::SetBox;
}

bool ruleAllows(Game game, TicketKind kind, bool oneDigit) {
    // Mini is settled by the game alone, so 777 is allowed as Mini though not as box or set.
    if (kind == TicketKind::Mini) {
        return game == Game::N3;
    }
    return !(needsTwoDigits(kind) && oneDigit);
}

}  // namespace

bool prizeExists(Game game, TicketKind kind, const Digits& digits) {
    // Only the game's own digits are compared; an entry beyond them has no say.
    const auto end = digits.begin() + digitCount(game);
    return ruleAllows(game, kind,
                      std::all_of(digits.begin(), end, [&](int16_t d) { return d == digits[0]; }));
}

bool prizeExists(Game game, TicketKind kind, std::string_view digits) {
    // An empty text does not count as one repeated digit.
    const bool oneDigit =
        !digits.empty() && digits.find_first_not_of(digits.front()) == std::string_view::npos;
    return ruleAllows(game, kind, oneDigit);
}

std::optional<long long> theoreticalPayout(Game game, TicketKind kind, const Digits& digits) {
    if (!prizeExists(game, kind, digits)) {
        return std::nullopt;
    }
    // A hit of chance k/N pays the average return over that chance; every figure divides exactly.
    const long long straight = kAverageReturnPerTicket * numberCount(game);
    // For N3 and 123, straight is 90 * 1000 = 90000 and the six orders make box 15000; SetStraight
    // is then 52500 and SetBox 7500.
    const long long box = straight / distinctOrders(game, digits);
    switch (kind) {
        case TicketKind::Straight:
            return straight;
        case TicketKind::Box:
            return box;
        case TicketKind::SetStraight:
            return (straight + box) / 2;
        case TicketKind::SetBox:
            return box / 2;
        case TicketKind::Mini:
            break;
    }
    // Mini matches one of 100 digit pairs: 90 * 100 = 9000.
    return kAverageReturnPerTicket * 100;
}

std::string chanceText(int numbers, int outOf) {
    return std::to_string(numbers) + "/" + std::to_string(outOf) + "（" +
           formatted("%.3f", outOf == 0 ? 0.0 : numbers * 100.0 / outOf) + "%）";
}

std::optional<Digits> winningDigits(Game game, const DrawRecord& record) {
    // Starts as zeros, so entries the game does not use stay 0.
    Digits digits{};
    for (int p = 0; p < digitCount(game); ++p) {
        const auto i = static_cast<std::size_t>(p);
        digits[i] = game == Game::N4 ? record.n4Digit[i] : record.n3Digit[i];
        if (digits[i] < 0 || digits[i] > 9) {
            return std::nullopt;
        }
    }
    return digits;
}

}  // namespace tevora
