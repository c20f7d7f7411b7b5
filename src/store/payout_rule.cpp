#include "store/payout_rule.h"

#include <algorithm>

namespace tevora {

namespace {

// A number of one digit has one order: its box is its straight.
bool needsTwoDigits(TicketKind kind) {
    return kind == TicketKind::Box || kind == TicketKind::SetStraight || kind == TicketKind::SetBox;
}

bool ruleAllows(Game game, TicketKind kind, bool oneDigit) {
    if (kind == TicketKind::Mini) {
        return game == Game::N3;
    }
    return !(needsTwoDigits(kind) && oneDigit);
}

}  // namespace

bool prizeExists(Game game, TicketKind kind, const Digits& digits) {
    const auto end = digits.begin() + digitCount(game);
    return ruleAllows(game, kind,
                      std::all_of(digits.begin(), end, [&](int16_t d) { return d == digits[0]; }));
}

bool prizeExists(Game game, TicketKind kind, std::string_view digits) {
    const bool oneDigit =
        !digits.empty() && digits.find_first_not_of(digits.front()) == std::string_view::npos;
    return ruleAllows(game, kind, oneDigit);
}

}  // namespace tevora
