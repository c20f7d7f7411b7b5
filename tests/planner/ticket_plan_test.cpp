/*
 * Tests the planner's calculations without a window: planOf() for winning chances and returns,
 * filteredNumbers() for choosing numbers, and plannerView() for turning a filled-in form into rows
 * or a notice. Most checks are tables of cases whose expected counts can be worked out by hand. An
 * empty PayoutModel is passed throughout, so the returns rest on theoretical payouts alone.
 * Drawing 10 is the target in the plan and filter tests, which is why ticket() starts there and
 * why the facts are set for drawings 8 and 9.
 */
#include "planner/ticket_plan.h"

#include <gtest/gtest.h>

#include "planner/planner_view.h"

namespace tevora {
namespace {

Ticket ticket(Game game, const std::string& number, PlayKind kind, int units = 1) {
    Ticket t;
    t.game = game;
    t.number = number;
    t.kind = kind;
    t.units = units;
    t.firstDraw = 10;
    return t;
}

TEST(TicketPlan, ChanceOfAnyWinCountsEveryDrawnNumberOnce) {
    using K = PlayKind;
    // anyWin is the size of the union of the winning numbers, not the sum over the tickets. A mini
    // of 45 wins on 045, 145 and so on to 945, ten numbers: a straight 145 is already among them,
    // while 154 makes eleven. Box 1123 has 4!/2! = 12 orders including 3211, so only 5678 adds
    // one, giving 13.
    struct Case {
        const char* name;
        Game game;
        std::vector<Ticket> tickets;
        int anyWin;
    };
    const Game n3 = Game::N3;
    const Game n4 = Game::N4;
    const std::vector<Case> cases = {
        {"straight inside its own box",
         n3,
         {ticket(n3, "123", K::Straight), ticket(n3, "123", K::Box)},
         6},
        {"straight of another order of the box",
         n3,
         {ticket(n3, "321", K::Straight), ticket(n3, "123", K::Box)},
         6},
        {"two boxes of the same digits",
         n4,
         {ticket(n4, "1234", K::Box), ticket(n4, "4321", K::Box)},
         24},
        {"set and a straight of its digits",
         n3,
         {ticket(n3, "112", K::Set), ticket(n3, "121", K::Straight)},
         3},
        {"mini beside a straight it holds",
         n3,
         {ticket(n3, "45", K::Mini), ticket(n3, "145", K::Straight)},
         10},
        {"mini beside a straight outside it",
         n3,
         {ticket(n3, "45", K::Mini), ticket(n3, "154", K::Straight)},
         11},
        {"disjoint straights",
         n4,
         {ticket(n4, "0000", K::Straight), ticket(n4, "9999", K::Straight)},
         2},
        {"box of a pair and a straight",
         n4,
         {ticket(n4, "1123", K::Box), ticket(n4, "3211", K::Straight),
          ticket(n4, "5678", K::Straight)},
         13},
    };
    for (const Case& c : cases) {
        const Plan plan = planOf(PayoutModel{}, DrawFacts{}, c.game, 10, c.tickets);
        EXPECT_EQ(plan.anyWinNumbers, c.anyWin) << c.name;
        EXPECT_EQ(plan.numbers, numberCount(c.game)) << c.name;
    }
}

TEST(TicketPlan, WithoutAModelEveryKindReturnsTheTheoretical45Percent) {
    const std::vector<Ticket> tickets = {
        ticket(Game::N3, "123", PlayKind::Straight, 3), ticket(Game::N3, "112", PlayKind::Box),
        ticket(Game::N3, "789", PlayKind::Set, 2), ticket(Game::N3, "45", PlayKind::Mini)};
    const Plan plan = planOf(PayoutModel{}, DrawFacts{}, Game::N3, 10, tickets);
    ASSERT_EQ(plan.lines.size(), 4u);
    for (const PlanLine& line : plan.lines) {
        // With no fitted model a line carries no modelled payout, and its return rate falls back
        // on the theoretical one.
        EXPECT_FALSE(line.payout) << line.ticket.number;
        EXPECT_NEAR(line.expectedReturnRate, 0.45, 1e-12) << line.ticket.number;
    }
    // Box 112 has three orders: 112, 121 and 211. Set 789 has six, and the mini leaves its first
    // digit free, which gives ten.
    EXPECT_EQ(plan.lines[1].winningNumbers, 3);
    EXPECT_EQ(plan.lines[2].winningNumbers, 6);
    EXPECT_EQ(plan.lines[3].winningNumbers, 10);
    // The units add up to 3 + 1 + 2 + 1 = 7, at 200 yen each. The cost follows units, not the
    // number of tickets.
    EXPECT_EQ(plan.cost, 200 * 7);
    EXPECT_NEAR(plan.expectedReturn, plan.theoreticalReturn, 1e-9);
    EXPECT_NEAR(plan.expectedReturnRate(), 0.45, 1e-12);
}

TEST(TicketPlan, FiltersKeepTheNumbersThatPass) {
    // Only these two drawings have a known N4 number, which the cases on recent numbers depend on.
    DrawFacts facts;
    facts.at(8).n4 = "1234";
    facts.at(9).n4 = "5678";
    struct Case {
        const char* name;
        Game game;
        PlanFilter filter;
        std::size_t count;
    };
    std::vector<Case> cases;
    cases.push_back({"everything", Game::N4, PlanFilter{}, 10000});
    PlanFilter dates;
    dates.excludeDateLike = true;
    cases.push_back({"without the 366 dates of a leap year", Game::N4, dates, 10000 - 366});
    PlanFilter equal;
    equal.shape = PlanShape::AllEqual;
    cases.push_back({"all equal", Game::N4, equal, 10});
    PlanFilter repeated;
    repeated.shape = PlanShape::Repeated;
    // Exactly two equal digits: 10 choices for the pair, 9 for the other digit and 3 places for it
    // make 270. The ten numbers with all digits equal are not included.
    cases.push_back({"a digit repeated", Game::N3, repeated, 270});
    PlanFilter sum;
    sum.sumLow = 27;
    sum.sumHigh = 27;
    cases.push_back({"sum 27", Game::N3, sum, 1});
    PlanFilter columns;
    // A new filter lets every digit through, so a place must be emptied before one digit is
    // allowed. Index 0 is the first place; fixing two of four leaves 10 × 10 = 100 numbers.
    columns.columns[0].fill(false);
    columns.columns[0][5] = true;
    columns.columns[3].fill(false);
    columns.columns[3][0] = true;
    cases.push_back({"first 5, last 0", Game::N4, columns, 100});
    PlanFilter recent;
    recent.excludeRecent = 1;
    cases.push_back({"without the last drawing's", Game::N4, recent, 9999});
    // The earlier case holds its own copy of the filter, so this change does not reach it. The
    // five drawings 5 to 9 contain just two known numbers, hence 9998.
    recent.excludeRecent = 5;
    cases.push_back({"without the last five drawings' known numbers", Game::N4, recent, 9998});
    for (const Case& c : cases) {
        EXPECT_EQ(filteredNumbers(c.game, c.filter, facts, 10).size(), c.count) << c.name;
    }
}

TEST(PlannerView, RefusesWhatCannotBePlannedWithACaution) {
    struct Case {
        const char* name;
        PlannerForm form;
        const char* says;
    };
    // Every case starts from a form with the number 123 and changes only what its name says, so
    // the notice can be traced to that change.
    const auto form = [](auto change) {
        PlannerForm f;
        f.numbers = "123";
        change(f);
        return f;
    };
    // says is a piece of the notice that names the cause. The first case must point at 4567, not
    // at the valid 123 before it, and the place with index 1 is called the second (2桁目) in the
    // text.
    const std::vector<Case> cases = {
        {"a number too long", form([](PlannerForm& f) { f.numbers = "123,4567"; }), "「4567」"},
        {"box of equal digits", form([](PlannerForm& f) {
             f.numbers = "444";
             f.kind = PlayKind::Box;
         }),
         "すべての桁"},
        {"drawing 0", form([](PlannerForm& f) { f.target = "0"; }), "回号"},
        {"units 11", form([](PlannerForm& f) { f.units = "11"; }), "口数"},
        {"mini of N4", form([](PlannerForm& f) {
             f.game = Game::N4;
             f.kind = PlayKind::Mini;
         }),
         "ミニ"},
        {"a letter among the digits of a place", form([](PlannerForm& f) {
             // With Filters as the source the plan comes from the filter fields, though numbers
             // still holds 123.
             f.source = PlanSource::Filters;
             f.columns[1] = "1a";
         }),
         "2桁目"},
        {"sums reversed", form([](PlannerForm& f) {
             f.source = PlanSource::Filters;
             f.sumLow = "9";
             f.sumHigh = "3";
         }),
         "合計"},
        {"too many numbers", form([](PlannerForm& f) {
             // No filter is set here, so all 10000 numbers of N4 pass, more than the view agrees
             // to list.
             f.source = PlanSource::Filters;
             f.game = Game::N4;
         }),
         "絞って"},
    };
    for (const Case& c : cases) {
        const PlannerView view = plannerView(c.form, PayoutModel{}, DrawFacts{}, 5);
        ASSERT_TRUE(view.notice) << c.name;
        EXPECT_EQ(view.notice->title, "注意") << c.name;
        EXPECT_NE(view.notice->text.find(c.says), std::string::npos)
            << c.name << ": " << view.notice->text;
        // A refusal leaves no partial plan: even the valid number in the first case gets no row.
        EXPECT_TRUE(view.rows.empty()) << c.name;
    }
    // The typed number 444 as box is refused with a notice above. Here the ten equal-digit numbers
    // come from a filter, so they are dropped silently and the view is simply empty.
    PlannerForm boxes;
    boxes.source = PlanSource::Filters;
    boxes.kind = PlayKind::Box;
    boxes.shape = PlanShape::AllEqual;
    // Equal digits cannot be bought as box: the filter leaves nothing, which is no fault.
    const PlannerView none = plannerView(boxes, PayoutModel{}, DrawFacts{}, 5);
    EXPECT_FALSE(none.notice);
    EXPECT_TRUE(none.rows.empty());
}

}  // namespace
}  // namespace tevora
