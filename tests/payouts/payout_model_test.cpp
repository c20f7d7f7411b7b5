/*
 * Fits PayoutModel to artificial drawings whose payouts follow a known rule and checks that the
 * model finds that rule, or claims nothing where there is none. factsWhereLargePays() builds the
 * facts from the fixed-seed generator Lcg, and the tests then ask the fitted model for its
 * validation and its estimates. Two results have to be told apart: validation() gives null where a
 * kind was not fitted, while a fitted kind without a proven effect has found set to false. The
 * last tests cover the cache and the list of recent numbers.
 */
#include "payouts/payout_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "record/payouts.h"

namespace tevora {
namespace {

// A fixed generator gives the same sequence on every run and platform, which the distributions of
// the standard library do not promise. The multiplication is meant to wrap modulo 2^64, which is
// well defined for unsigned integers.
struct Lcg {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33);
    }
    // next() gives 31 bits, so adding 0.5 and dividing by 2^31 keeps the result strictly between 0
    // and 1.
    double uniform() { return (next() + 0.5) / 2147483648.0; }
};

// Looks only at the digits the game has; for N3 the fourth place of Digits is padding and would
// otherwise make the answer false.
bool allLarge(Game game, const Digits& d) {
    for (int p = 0; p < digitCount(game); ++p) {
        if (d[static_cast<std::size_t>(p)] < 5) {
            return false;
        }
    }
    return true;
}

// Random numbers whose every prize pays its theoretical amount times a noise of about ±30 %,
// and times `largeFactor` when every digit is 5..9.
DrawFacts factsWhereLargePays(double largeFactor, int drawings = 3000) {
    // The seed is fixed and largeFactor uses up no random numbers, so two calls that differ only
    // in the factor give the same digits and noise. Only the payouts of the large numbers change.
    Lcg random{12345};
    DrawFacts facts;
    for (int n = 1; n <= drawings; ++n) {
        DrawFact& fact = facts.at(n);
        fact.date = 20000101;
        for (const Game game : {Game::N3, Game::N4}) {
            Digits d{};
            std::string text;
            for (int p = 0; p < digitCount(game); ++p) {
                d[static_cast<std::size_t>(p)] = static_cast<int16_t>(random.next() % 10);
                text += static_cast<char>('0' + d[static_cast<std::size_t>(p)]);
            }
            (game == Game::N3 ? fact.n3 : fact.n4) = text;
            for (const TicketKind kind : kModelledKinds) {
                const std::optional<std::size_t> field = payoutField(game, kind);
                const std::optional<long long> theory = theoreticalPayout(game, kind, d);
                // A kind with no payout field in this game, or no theoretical amount for these
                // digits, keeps its payout unset and draws no noise.
                if (!field || !theory) {
                    continue;
                }
                // The three uniforms sum to between 0 and 3, so the exponent lies within ±0.45 and
                // the noise between about 0.64 and 1.57, with its median at 1.
                const double noise =
                    std::exp(0.3 * (random.uniform() + random.uniform() + random.uniform() - 1.5));
                // About one N3 number in 8 and one N4 number in 16 has only large digits, so 3000
                // drawings hold roughly 375 and 188 of them.
                const double factor = allLarge(game, d) ? largeFactor : 1.0;
                fact.payouts[*field] = std::llround(static_cast<double>(*theory) * factor * noise);
            }
        }
    }
    return facts;
}

TEST(PayoutModel, FindsTheKindThatPaysTwiceAndSaysSoOnHeldOutDrawings) {
    const PayoutModel model = PayoutModel::fit(factsWhereLargePays(2.0));
    for (const Game game : {Game::N3, Game::N4}) {
        for (const TicketKind kind : {TicketKind::Straight, TicketKind::Box}) {
            SCOPED_TRACE(static_cast<int>(game) * 10 + static_cast<int>(kind));
            const PayoutValidation* check = model.validation(game, kind);
            ASSERT_NE(check, nullptr);
            EXPECT_TRUE(check->found);
            // Every drawing of the kind is used either for fitting or for the check, with none
            // lost or counted twice.
            EXPECT_EQ(check->fitDrawings + check->heldOutDrawings, model.drawings(game, kind));
            EXPECT_GT(check->rankCorrelation, 0.1);
            // The fifth predicted highest holds the large numbers, paid twice.
            EXPECT_GT(check->fifthMedians[4], 1.05 * check->fifthMedians[0]);
            // The digits are all different, so each number can be bought as box as well as
            // straight. The last 0 of the N3 values only fills the unused fourth place.
            const Digits large = game == Game::N3 ? Digits{5, 7, 9, 0} : Digits{5, 6, 7, 9};
            const Digits small = game == Game::N3 ? Digits{1, 2, 4, 0} : Digits{1, 0, 2, 4};
            const std::optional<PayoutEstimate> high = model.estimate(game, kind, large, {});
            const std::optional<PayoutEstimate> low = model.estimate(game, kind, small, {});
            ASSERT_TRUE(high && low);
            // The ratio of the two estimates must give back the factor 2.0 put into the facts,
            // while the small number alone stays near its theoretical amount.
            EXPECT_NEAR(high->ratio / low->ratio, 2.0, 0.35);
            EXPECT_LT(high->low, high->ratio);
            EXPECT_GT(high->high, high->ratio);
            EXPECT_NEAR(low->ratio, 1.0, 0.15);
        }
    }
    // All equal digits cannot be bought as box.
    EXPECT_FALSE(model.estimate(Game::N4, TicketKind::Box, {7, 7, 7, 7}, {}));
    EXPECT_FALSE(model.estimate(Game::N4, TicketKind::Mini, {1, 2, 3, 4}, {}));
}

TEST(PayoutModel, ClaimsNothingWhereNoKindDiffers) {
    const PayoutModel model = PayoutModel::fit(factsWhereLargePays(1.0));
    for (const Game game : {Game::N3, Game::N4}) {
        for (const TicketKind kind : kModelledKinds) {
            const PayoutValidation* check = model.validation(game, kind);
            if (check == nullptr) {
                continue;  // N4 has no mini
            }
            EXPECT_FALSE(check->found) << static_cast<int>(game) << static_cast<int>(kind);
            // The kind was fitted, since check is not null, yet estimate() must stay empty because
            // the validation found nothing.
            EXPECT_FALSE(model.estimate(game, kind, {5, 6, 7, 9}, {}));
        }
    }
    EXPECT_EQ(PayoutModel::fit(DrawFacts{}).validation(Game::N3, TicketKind::Straight), nullptr);
}

TEST(PayoutModel, FitOfSomeKindsIsTheWholeFitsForThemAndNoneForTheRest) {
    const DrawFacts facts = factsWhereLargePays(2.0);
    const PayoutModel whole = PayoutModel::fit(facts);
    constexpr std::array kinds{TicketKind::Straight};
    const PayoutModel straight = PayoutModel::fit(facts, kinds);
    for (const Game game : {Game::N3, Game::N4}) {
        const PayoutValidation* check = straight.validation(game, TicketKind::Straight);
        ASSERT_NE(check, nullptr);
        // Compared exactly, without a tolerance: fitting a kind must give the same bits whether or
        // not other kinds are fitted beside it.
        EXPECT_EQ(check->rankCorrelation,
                  whole.validation(game, TicketKind::Straight)->rankCorrelation);
        EXPECT_EQ(check->fifthMedians, whole.validation(game, TicketKind::Straight)->fifthMedians);
        const Digits d = game == Game::N3 ? Digits{5, 7, 9, 0} : Digits{5, 6, 7, 9};
        const std::optional<PayoutEstimate> a =
            straight.estimate(game, TicketKind::Straight, d, {});
        const std::optional<PayoutEstimate> b = whole.estimate(game, TicketKind::Straight, d, {});
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->ratio, b->ratio);
        EXPECT_EQ(a->low, b->low);
        EXPECT_EQ(a->high, b->high);
        EXPECT_EQ(straight.validation(game, TicketKind::Box), nullptr);
        EXPECT_EQ(straight.drawings(game, TicketKind::Box), 0);
        EXPECT_FALSE(straight.estimate(game, TicketKind::Box, d, {}));
    }
}

TEST(PayoutModel, CacheFitsAgainOnlyWhenTheFactsChange) {
    PayoutModelCache cache;
    DrawFacts facts = factsWhereLargePays(2.0, 1000);
    const PayoutModel& first = cache.of(facts);
    // Copied out as a plain number, so that the comparison at the end does not read through first
    // after the cache has been handed other facts.
    const double before = first.validation(Game::N3, TicketKind::Straight)->rankCorrelation;
    EXPECT_EQ(&cache.of(facts), &first);
    // The same object is overwritten in place, with as many drawings and the same digits; only
    // payouts differ. A cache that went by address, drawing count or numbers would wrongly keep
    // the old model.
    facts = factsWhereLargePays(1.0, 1000);
    EXPECT_NE(cache.of(facts).validation(Game::N3, TicketKind::Straight)->rankCorrelation, before);
}

TEST(PayoutModel, RecentNumbersAreTheTenKnownBefore) {
    DrawFacts facts;
    for (int n = 1; n <= 15; ++n) {
        // Drawing 9 has no known number. The others end in the last digit of their drawing, so 12
        // gives 002.
        facts.at(n).n3 = n == 9 ? "" : "00" + std::string(1, static_cast<char>('0' + n % 10));
    }
    const RecentNumbers recent = recentNumbers(facts, Game::N3, 13);
    ASSERT_EQ(recent.size(), 9u);  // drawings 3..12 without 9
    // The list runs from oldest to newest. The window is ten drawings, not ten known numbers, so
    // the gap at 9 does not pull in drawing 2, and drawings 13 to 15 stay out.
    EXPECT_EQ(recent.front(), (Digits{0, 0, 3, 0}));
    EXPECT_EQ(recent.back(), (Digits{0, 0, 2, 0}));
}

}  // namespace
}  // namespace tevora
