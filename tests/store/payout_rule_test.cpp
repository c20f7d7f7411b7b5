#include "store/payout_rule.h"

#include <gtest/gtest.h>

#include <string>

#include "store/draw_facts.h"
#include "support/history_builder.h"

namespace tevora {
namespace {

using test::digitsOf;

// Every place that decides whether a number can win so (the payout, the ticket log, the facts
// kept beside the history) asks this rule; the digits and their text must agree.
TEST(PayoutRule, BoxAndSetNeedTwoDifferentDigitsAndN4HasNoMini) {
    const struct {
        const char* name;
        Game game;
        const char* number;
        TicketKind kind;
        bool exists;
    } cases[] = {
        {"straight of one digit", Game::N3, "777", TicketKind::Straight, true},
        {"box of one digit", Game::N3, "777", TicketKind::Box, false},
        {"set straight of one digit", Game::N4, "1111", TicketKind::SetStraight, false},
        {"set box of one digit", Game::N4, "1111", TicketKind::SetBox, false},
        {"box of two digits", Game::N3, "112", TicketKind::Box, true},
        {"N3 reads three places only", Game::N3, "5550", TicketKind::Box, false},
        {"N4 set of two digits", Game::N4, "1112", TicketKind::SetBox, true},
        {"N3 mini", Game::N3, "777", TicketKind::Mini, true},
        {"N4 mini", Game::N4, "1234", TicketKind::Mini, false},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(c.number).substr(0, digitCount(c.game));
        EXPECT_EQ(prizeExists(c.game, c.kind, digitsOf(c.number)), c.exists) << c.name;
        EXPECT_EQ(prizeExists(c.game, c.kind, text), c.exists) << c.name << " (text)";
    }
}

TEST(PayoutRule, ABoxHitIsTheSameDigitsInAnyOrder) {
    EXPECT_TRUE(sameDigitsAnyOrder(Game::N4, digitsOf("1123"), digitsOf("3211")));
    EXPECT_FALSE(sameDigitsAnyOrder(Game::N4, digitsOf("1123"), digitsOf("1223")));
    EXPECT_TRUE(sameDigitsAnyOrder(Game::N3, digitsOf("1239"), digitsOf("3210")));
}

// The field of each game and kind names the same game and kind back, and a field's payout can
// exist exactly when the rule says so for that game's digits.
TEST(PayoutRule, EachPayoutFieldKnowsItsGameAndKind) {
    for (const Game game : {Game::N3, Game::N4}) {
        for (const TicketKind kind : kTicketKinds) {
            const std::optional<std::size_t> field = payoutField(game, kind);
            if (!field) {
                continue;
            }
            EXPECT_EQ(payoutFieldKind(*field), std::pair(game, kind)) << *field;
            EXPECT_EQ(payoutCanExist(*field, "777", "1234"),
                      game == Game::N4 || prizeExists(game, kind, "777"))
                << *field;
        }
    }
}

}  // namespace
}  // namespace tevora
