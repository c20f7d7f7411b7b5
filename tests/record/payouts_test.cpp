#include "record/payouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "store/prediction_record.h"
#include "support/history_builder.h"

namespace tevora {
namespace {

using test::digitsOf;

std::string textOf(int number, int width) {
    std::string text = std::to_string(number);
    // Pads with leading zeros, 7 at width 3 giving 007. The number must not have more than width
    // digits, or the unsigned subtraction wraps around.
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

// How many winning numbers have the same digits as text in some order, counted the long way: by
// the sorted digits of every number.
int rearrangements(const std::string& text) {
    static std::map<std::string, int> counts[2];
    // One table for each width, filled on the first call and kept for later ones, which makes
    // calling this for every number affordable. The text must have 3 or 4 digits. For example 123
    // gives 6, 112 gives 3 and 777 gives 1.
    auto& count = counts[text.size() == 3 ? 0 : 1];
    if (count.empty()) {
        const int width = static_cast<int>(text.size());
        for (int n = 0; n < (width == 3 ? 1000 : 10000); ++n) {
            std::string key = textOf(n, width);
            std::sort(key.begin(), key.end());
            ++count[key];
        }
    }
    std::string key = text;
    std::sort(key.begin(), key.end());
    return count[key];
}

TEST(Payouts, TheoreticalPayoutsOfEveryKind) {
    struct Case {
        const char* name;
        Game game;
        const char* number;
        TicketKind kind;
        std::optional<long long> yen;
    };
    // A straight pays 90円 times the count of numbers: 90,000 for N3 and 900,000 for N4. A box
    // divides that by its orders, 90,000 / 6 = 15,000. A set is half of each: its box part pays
    // 7,500, and its straight part 45,000 + 7,500 = 52,500 because a straight hit wins both
    // halves. Digits that are all equal have one order and can be neither box nor set.
    const Case cases[] = {
        {"N3 straight", Game::N3, "123", TicketKind::Straight, 90000},
        {"N3 straight, all equal", Game::N3, "777", TicketKind::Straight, 90000},
        {"N3 box, six orders", Game::N3, "123", TicketKind::Box, 15000},
        {"N3 box, three orders", Game::N3, "112", TicketKind::Box, 30000},
        {"N3 box, all equal", Game::N3, "777", TicketKind::Box, std::nullopt},
        {"N3 set straight, six orders", Game::N3, "123", TicketKind::SetStraight, 52500},
        {"N3 set box, six orders", Game::N3, "123", TicketKind::SetBox, 7500},
        {"N3 set straight, three orders", Game::N3, "121", TicketKind::SetStraight, 60000},
        {"N3 set box, three orders", Game::N3, "121", TicketKind::SetBox, 15000},
        {"N3 set, all equal", Game::N3, "000", TicketKind::SetStraight, std::nullopt},
        {"N3 mini", Game::N3, "123", TicketKind::Mini, 9000},
        {"N4 straight", Game::N4, "1234", TicketKind::Straight, 900000},
        {"N4 box, 24 orders", Game::N4, "1234", TicketKind::Box, 37500},
        {"N4 box, 12 orders", Game::N4, "1123", TicketKind::Box, 75000},
        {"N4 box, 6 orders", Game::N4, "1212", TicketKind::Box, 150000},
        {"N4 box, 4 orders", Game::N4, "1112", TicketKind::Box, 225000},
        {"N4 box, all equal", Game::N4, "9999", TicketKind::Box, std::nullopt},
        {"N4 set straight, 24 orders", Game::N4, "1234", TicketKind::SetStraight, 468750},
        {"N4 set box, 4 orders", Game::N4, "2111", TicketKind::SetBox, 112500},
        {"N4 has no mini", Game::N4, "1234", TicketKind::Mini, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(theoreticalPayout(c.game, c.kind, digitsOf(c.number)), c.yen) << c.name;
    }
}

TEST(Payouts, EveryBoxPaysBackFortyFivePercentAgainstAnEnumeration) {
    // Over all numbers: the box payout times the chance of a box hit is 90円 of a 200円 ticket.
    for (const Game game : {Game::N3, Game::N4}) {
        const int width = digitCount(game);
        for (int n = 0; n < numberCount(game); ++n) {
            const std::string text = textOf(n, width);
            const int hits = rearrangements(text);
            ASSERT_EQ(distinctOrders(game, digitsOf(text)), hits) << text;
            if (const auto box = theoreticalPayout(game, TicketKind::Box, digitsOf(text))) {
                // For 112 this is 30,000 x 3 = 90 x 1000. Multiplying instead of dividing keeps
                // the check in exact integers.
                ASSERT_EQ(*box * hits, 90LL * numberCount(game)) << text;
            } else {
                ASSERT_EQ(hits, 1) << text;
            }
        }
    }
}

TEST(Payouts, OddsOfCombinationsAgainstAnEnumeration) {
    struct Case {
        const char* name;
        Game game;
        std::vector<std::string> combinations;
        int straightTickets;
        int boxTickets;
    };
    const Case cases[] = {
        {"eight N3 combinations of distinct digits",
         Game::N3,
         {"135", "136", "145", "146", "235", "236", "245", "246"},
         8,
         8},
        {"rearrangements share their box", Game::N3, {"123", "321", "213"}, 3, 3},
        {"all-equal digits cannot be a box", Game::N3, {"111", "112"}, 2, 1},
        {"a repeated combination once", Game::N3, {"555", "555"}, 1, 0},
        {"N4 combinations", Game::N4, {"1234", "1243", "1122", "0000", "9876"}, 5, 4},
    };
    for (const Case& c : cases) {
        std::vector<Digits> combinations;
        for (const std::string& text : c.combinations) {
            combinations.push_back(digitsOf(text));
        }
        const CandidateOdds odds = oddsOf(c.game, combinations);
        int straight = 0;
        int box = 0;
        const int width = digitCount(c.game);
        for (int n = 0; n < numberCount(c.game); ++n) {
            const std::string drawn = textOf(n, width);
            // Adds 0 or 1 for each winning number, so a repeated combination such as 555 twice
            // counts once.
            straight += std::count(c.combinations.begin(), c.combinations.end(), drawn) > 0;
            // Numbers are counted here, not tickets: 123, 321 and 213 are three box tickets but
            // cover the same six numbers. The test for more than one rearrangement leaves out
            // combinations of equal digits, which have no box.
            box += std::any_of(c.combinations.begin(), c.combinations.end(),
                               [&](const std::string& t) {
                                   return rearrangements(t) > 1 &&
                                          std::is_permutation(t.begin(), t.end(), drawn.begin());
                               });
        }
        EXPECT_EQ(odds.numbers, numberCount(c.game)) << c.name;
        EXPECT_EQ(odds.straightTickets, c.straightTickets) << c.name;
        EXPECT_EQ(odds.boxTickets, c.boxTickets) << c.name;
        EXPECT_EQ(odds.straightNumbers, straight) << c.name;
        EXPECT_EQ(odds.boxNumbers, box) << c.name;
    }
}

PredictionSet n3ApproxSet(const std::string& first, const std::string& second) {
    PredictionSet set = resetPredictionRecord(1).candidates;
    for (std::size_t c = 0; c < 3; ++c) {
        // Each place has two candidate digits, the first choices stored before the second. Equal
        // digits in one place give fewer combinations: 113 and 123 make two, not eight.
        set[kN3ApproxBlock + c] = first[c];
        set[kN3ApproxBlock + 3 + c] = second[c];
    }
    return set;
}

TEST(Payouts, MoneyOfEveryWinningNumberAveragesFortyFivePercent) {
    // Over every winning number the theoretical return is exactly what random tickets return.
    const PredictionSet sets[] = {n3ApproxSet("123", "456"), n3ApproxSet("113", "123"),
                                  n3ApproxSet("111", "222"), n3ApproxSet("1-3", "4-6")};
    for (const PredictionSet& set : sets) {
        MethodMoney total;
        for (int n = 0; n < 1000; ++n) {
            DrawRecord winning;
            winning.n3Digit = {static_cast<int16_t>(n / 100), static_cast<int16_t>(n / 10 % 10),
                               static_cast<int16_t>(n % 10)};
            total += moneyOf(set, PredictionRun::N3Approx, winning);
        }
        const std::string name(set.begin(), set.begin() + 6);
        // For 123 / 456 the eight combinations each win once in 1000 numbers, 8 x 90,000 =
        // 720,000円, and random tickets return 45% of the 1,600,000円 staked, the same sum.
        EXPECT_EQ(total.straight.theoreticalReturn, total.straight.randomReturn) << name;
        EXPECT_EQ(total.box.theoreticalReturn, total.box.randomReturn) << name;
        EXPECT_EQ(total.straight.stake, 200 * total.straight.tickets) << name;
        EXPECT_EQ(total.straight.randomReturn * 100, 45 * total.straight.stake) << name;
    }
}

TEST(Payouts, MoneyOfOneDrawing) {
    DrawRecord winning;
    winning.n3Digit = {2, 1, 3};
    // 123 / 456: eight combinations, 213 is no straight; as box 123 pays 15,000円.
    const MethodMoney money = moneyOf(n3ApproxSet("123", "456"), PredictionRun::N3Approx, winning);
    // The figures are tickets, stake, theoretical return and random return: 8 tickets cost 1,600円,
    // and 45% of that is 720円.
    EXPECT_EQ(money.straight, (MoneyFigures{8, 1600, 0, 720}));
    EXPECT_EQ(money.box, (MoneyFigures{8, 1600, 15000, 720}));
    // 113 / 223 holds 213 in order and two box tickets of {1, 2, 3}: 123 and 213.
    const MethodMoney twice = moneyOf(n3ApproxSet("113", "223"), PredictionRun::N3Approx, winning);
    // The places allow 1 or 2, 1 or 2, and 3, so there are four tickets: 113, 123, 213 and 223.
    // Two box tickets win 15,000円 each.
    EXPECT_EQ(twice.straight, (MoneyFigures{4, 800, 90000, 360}));
    EXPECT_EQ(twice.box, (MoneyFigures{4, 800, 30000, 360}));
}

TEST(Payouts, ResultLabelTooltip) {
    // Label 4 holds N3 texts and label 0 N4 texts. Each of these four combinations has six orders
    // and none shares its digits with another, hence 4 x 6 = 24 box numbers.
    EXPECT_EQ(resultLabelOddsText(4, " 135  136  145  235"),
              "この4通りに次の当選数字が入る確率\n"
              "ストレート: 4/1000（0.400%）\n"
              "ボックス（並びは問わない。ストレートの当たりも含み、ボックスで買えないゾロ目は"
              "数えない）: 24/1000（2.400%）\n"
              "理論配当による払戻の期待値: 200円の券1枚あたり90円（どの数字でも同じ）");
    // A drawing already drawn is no "次の".
    const std::string drawn = resultLabelOddsText(4, " 135  136  145  235", true);
    EXPECT_EQ(drawn.find("次の"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("抽選済み"), std::string::npos) << drawn;
    EXPECT_NE(resultLabelOddsText(0, "1234 1235 1244 1334").find("4/10000"), std::string::npos);
    // A label without combinations gets no tooltip at all, whether it shows dashes or nothing.
    EXPECT_EQ(resultLabelOddsText(0, "---- ---- ---- ----"), "");
    EXPECT_EQ(resultLabelOddsText(4, ""), "");
    EXPECT_EQ(yenText(1600000), "1,600,000円");
    EXPECT_EQ(yenText(90), "90円");
}

TEST(Payouts, ResultLabelHitsOfADrawnNumber) {
    struct Case {
        int label;
        const char* text;
        const char* winning;
        std::vector<LabelHit> hits;
        const char* named;
    };
    // Exact order makes a straight hit, the same digits in another order a box hit. One number can
    // do both through different combinations, as 1234 does with 1234 and 4321. For 5555 there is
    // no other order, so it can only be straight.
    const Case cases[] = {
        {4, " 135  136  145  235", "136", {{{1, 3, 6}, true}}, "当選: 136（ストレート）"},
        {4,
         " 135  136  145  235",
         "631",
         {{{1, 3, 6}, false}},
         "当選: 136（ボックス。並びは違う）"},
        {0,
         "1234 4321 1238 5555",
         "1234",
         {{{1, 2, 3, 4}, true}, {{4, 3, 2, 1}, false}},
         "当選: 1234（ストレート）、4321（ボックス。並びは違う）"},
        {0, "5555 1238 1274 1634", "5555", {{{5, 5, 5, 5}, true}}, "当選: 5555（ストレート）"},
        {4, " 135  136  145  235", "***", {}, ""},  // not drawn yet
        {4, " 135  136  145  235", "999", {}, ""},
        {0, "---- ---- ---- ----", "1234", {}, ""},
    };
    for (const Case& c : cases) {
        const std::vector<LabelHit> hits = resultLabelHits(c.label, c.text, c.winning);
        EXPECT_EQ(hits, c.hits) << c.text << " / " << c.winning;
        EXPECT_EQ(labelHitsText(c.label, hits), c.named) << c.text << " / " << c.winning;
    }
}

}  // namespace
}  // namespace tevora
