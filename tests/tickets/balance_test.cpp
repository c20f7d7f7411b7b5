/*
 * Checks what tickets won against written-out figures, and the range of returns random tickets
 * would have had against a separate count. Most tests build tickets and a short history, wrap the
 * history in DrawingSources, and pass both to ticketOutcomes or balanceOf; the rows of a Balance
 * are then compared with constants or with randomReturnDistribution run on the same outcomes. For
 * N3 at theoretical payouts, the helpers in the middle work the distribution out from every
 * winning number and ticket. One test goes through real folders instead, and another asks for
 * drawing dates alone.
 */
#include "tickets/balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "store/data_files.h"
#include "store/draw_calendar.h"
#include "store/folder_commit.h"
#include "store/numbers.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"
#include "tickets/drawing_sources.h"

namespace tevora {
namespace {

// A ticket played at draws drawings in a row from first on: first 1 with draws 3 covers drawings
// 1, 2 and 3.
Ticket ticket(int id, Game game, std::string number, PlayKind kind, int units, int first,
              int draws = 1) {
    Ticket t;
    t.id = id;
    t.game = game;
    t.number = std::move(number);
    t.kind = kind;
    t.units = units;
    t.firstDraw = first;
    t.draws = draws;
    return t;
}

TEST(TicketOutcomes, EachKindWinsItsPrizeAtTheRealPayoutOrTheTheoreticalOne) {
    const std::vector<DrawRecord> history =
        test::historyFrom({"123 1123", "321 2311", "555 0000", "023 9999"});
    // Each ticket is set against the four drawings by hand: 231 has the digits of 123 and 321, so
    // the box wins twice; 1123 comes up in order at drawing 1 and as 2311 at drawing 2; 23 ends
    // both 123 and 023.
    const std::vector<Ticket> tickets = {
        ticket(1, Game::N3, "123", PlayKind::Straight, 2, 1, 2),  // hits drawing 1 only
        ticket(2, Game::N3, "231", PlayKind::Box, 1, 1, 3),       // 1 and 2, not 555
        ticket(3, Game::N4, "1123", PlayKind::Set, 3, 1, 2),      // set-straight, set-box
        ticket(4, Game::N3, "23", PlayKind::Mini, 1, 1, 5),       // 1 and 4; 5 not drawn
    };
    DrawingSources sources;
    sources.winning = winningFromHistory(history);
    // Drawing 2 has its real payouts.
    sources.realPayout = [](int drawNo, Game, TicketKind kind) -> std::optional<long long> {
        if (drawNo != 2) {
            return std::nullopt;
        }
        // The game is ignored and whatever is not a box pays 250,000円, the mini and both set
        // prizes included.
        return kind == TicketKind::Box ? 14800 : 250000;
    };
    sources.date = [](int drawNo) { return drawNo == 1 ? 20261030 : drawNo == 2 ? 20261102 : 0; };
    const std::vector<TicketOutcome> outcomes = ticketOutcomes(tickets, sources);

    struct Expected {
        int ticketId;
        int drawNo;
        std::optional<TicketKind> prize;
        long long won;
        // False for a win paid at the theoretical figure; a loss or an undrawn drawing leaves no
        // payout open and is true.
        bool known;
        bool drawn;
    };
    // Rows run by drawing, then by ticket in the order given. For ticket 3 at drawing 1, a
    // set-straight pays half the sum of straight and box for each unit: (900000 + 75000) / 2 =
    // 487500, times 3 units is 1462500.
    const Expected expected[] = {
        {1, 1, TicketKind::Straight, 2 * 90000, false, true},
        {2, 1, TicketKind::Box, 15000, false, true},
        {3, 1, TicketKind::SetStraight, 3 * (900000 + 75000) / 2, false, true},
        {4, 1, TicketKind::Mini, 9000, false, true},
        {1, 2, std::nullopt, 0, true, true},
        {2, 2, TicketKind::Box, 14800, true, true},
        {3, 2, TicketKind::SetBox, 3 * 250000, true, true},
        {4, 2, std::nullopt, 0, true, true},
        {2, 3, std::nullopt, 0, true, true},
        {4, 3, std::nullopt, 0, true, true},
        {4, 4, TicketKind::Mini, 9000, false, true},
        {4, 5, std::nullopt, 0, true, false},
    };
    ASSERT_EQ(outcomes.size(), std::size(expected));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const TicketOutcome& o = outcomes[i];
        const Expected& e = expected[i];
        SCOPED_TRACE("ticket " + std::to_string(e.ticketId) + " drawing " +
                     std::to_string(e.drawNo));
        EXPECT_EQ(o.ticketId, e.ticketId);
        EXPECT_EQ(o.drawNo, e.drawNo);
        EXPECT_EQ(o.prize, e.prize);
        EXPECT_EQ(o.won, e.won);
        EXPECT_EQ(o.payoutKnown, e.known);
        EXPECT_EQ(o.drawn, e.drawn);
    }

    EXPECT_EQ(winNotices(outcomes, 2),
              (std::vector<std::string>{"第2回：ボックス 1口 当せん 14,800円",
                                        "第2回：セット（ボックス） 3口 当せん 750,000円"}));
    EXPECT_EQ(winNotices(outcomes, 4)[0], "第4回：ミニ 1口 当せん 9,000円（理論）");

    const Balance balance = balanceOf(tickets, sources);
    // 17 units at 200円 make 3400円. Ticket 4 runs to drawing 5, which is not drawn yet, so that
    // 200円 is pending and left out of the total.
    EXPECT_EQ(balance.total.spent, 200 * (2 * 2 + 3 + 3 * 2 + 4));
    EXPECT_EQ(balance.pendingSpent, 200);
    EXPECT_EQ(balance.total.unknownPayouts, 5);
    // Random tickets at drawing 2's real payouts (winning 231 and 2311): straight 2 x 250000 /
    // 1000, box 14800 x 6 / 990, set 3 x 250000 x (1 + 11) / 9990, mini 250000 / 100; 45 % of
    // the spend at the other drawings.
    EXPECT_EQ(balance.total.randomExpected,
              std::llround(500.0 + 14800.0 * 6 / 990 + 750000.0 * 12 / 9990 + 2500.0 +
                           0.45 * 200 * (7 + 2 + 1)));
    // Counted by ticket and drawing: four tickets at drawing 2, against four, two and one at
    // drawings 1, 3 and 4. The undrawn drawing 5 is in neither number.
    EXPECT_EQ(balance.total.randomReal, 4);
    EXPECT_EQ(balance.total.randomTheoretical, 7);
    ASSERT_EQ(balance.months.size(), 3u);  // 2026-10, 2026-11, and the drawings without a date
    EXPECT_EQ(balance.months[0].key, "2026-10");
    EXPECT_EQ(balance.months[0].figures.won, 180000 + 15000 + 1462500 + 9000);
    EXPECT_EQ(balance.months[1].key, "2026-11");
    EXPECT_EQ(balance.months[2].label, "日付不明");
    EXPECT_EQ(balance.months[2].figures.spent, 200 * 3);
    long long monthsWon = 0;
    for (const BalanceRow& row : balance.months) {
        monthsWon += row.figures.won;
    }
    EXPECT_EQ(monthsWon, balance.total.won);
    ASSERT_EQ(balance.cumulative.size(), 4u);
    EXPECT_EQ(balance.cumulative.back().balance, balance.total.balance());

    // Both bounds count: drawings 2 and 3 stay, and drawing 3 has its row even though nothing was
    // won there.
    const Balance part = balanceOf(tickets, sources, 2, 3);
    EXPECT_EQ(part.drawings.size(), 2u);
    EXPECT_EQ(part.total.won, 14800 + 750000);
}

TEST(TicketOutcomes, AnUnregisteredOrMissingDrawingIsNotDrawn) {
    std::vector<DrawRecord> history = test::historyFrom({"123 1234", "456 4567"});
    history.push_back(DrawRecord{});  // a drawing left missing
    DrawingSources sources;
    sources.winning = winningFromHistory(history);
    // The number 000 is the one an all-zero record would seem to draw, so a missing drawing read
    // as a real one would show up as a win. The ticket covers drawings 2 to 4: registered, left
    // missing, and past the end of the history.
    const std::vector<Ticket> tickets = {ticket(1, Game::N3, "000", PlayKind::Straight, 1, 2, 3)};
    const std::vector<TicketOutcome> outcomes = ticketOutcomes(tickets, sources);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes[0].drawn);
    EXPECT_FALSE(outcomes[1].drawn);  // the all-zero record is no drawing of 000
    EXPECT_FALSE(outcomes[1].prize);
    EXPECT_FALSE(outcomes[2].drawn);
}

// The log, the history and the dates beside it are read under one lock, with a log or without:
// a commit a killed writer left is finished before anything is read, and a folder without files
// is given none.
TEST(TicketBook, TheWholeFolderIsReadUnderOneLockWithOrWithoutALog) {
    const std::string partial = std::string(kHistoryFileName) + ".tevora-0123456789ab.part";
    for (const bool withLog : {false, true}) {
        SCOPED_TRACE(withLog ? "with a log" : "without a log");
        test::TempFolder folder;
        test::writeHistory(folder.path(), test::historyFrom({"123 1234"}));
        if (withLog) {
            ASSERT_FALSE(
                addTickets(folder.path(), {ticket(0, Game::N3, "123", PlayKind::Box, 1, 1)})
                    .failure);
        }
        const std::string facts =
            "draw,date,n3,n4,n3_straight,n3_box,n3_set_straight,n3_set_box,n3_mini,n4_straight,"
            "n4_box,n4_set_straight,n4_set_box\n1,2024-01-31,123,1234,,,,,,,,,\n";
        test::writeBytes(folder.file(std::string(kDrawFactsFileName)),
                         {facts.begin(), facts.end()});
        // The writer had the second drawing's history written, and its record, when it was killed.
        test::TempFolder next;
        test::writeHistory(next.path(), test::historyFrom({"123 1234", "321 4321"}));
        std::filesystem::copy_file(next.file(std::string(kHistoryFileName)), folder.file(partial));
        // The record names the staged file, a tab, then the file it replaces, and closes with an
        // end line.
        const std::string record =
            "TEVORA-COMMIT 1\n" + partial + "\t" + std::string(kHistoryFileName) + "\nend\n";
        test::writeBytes(folder.file(std::string(kCommitRecordName)),
                         {record.begin(), record.end()});

        // This is the first call into the program after the record is written, so a finished
        // commit is this read's work. The folder's own history holds one drawing and the staged
        // one two, hence a size of 2 shows that the replacement came before the history was read.
        const TicketBook book = readTicketBook(folder.path());
        EXPECT_FALSE(book.failure);
        EXPECT_EQ(book.history.size(), 2U);
        EXPECT_EQ(drawDate(book.facts, 1), 20240131);
        EXPECT_EQ(book.log.tickets.size(), withLog ? 1U : 0U);
        EXPECT_FALSE(commitPending(folder.path()));
        EXPECT_EQ(std::filesystem::exists(folder.file(std::string(kTicketLogFileName))), withLog);
    }
    const test::TempFolder empty;
    const TicketBook book = readTicketBook(empty.path());
    EXPECT_FALSE(book.failure);
    EXPECT_TRUE(book.history.empty());
    // Any leftover file would fail this, one made for locking included.
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

// The digits of every N3 number in order and sorted, counted once.
struct Number {
    Digits digits{};
    int sorted = 0;  // the digits in increasing order, as a number
    bool allEqual = false;
};
// Entry n is number n, so callers index by the number itself. The list is built on the first call
// and shared afterwards, as enumeratedReturn is called a thousand times for each ticket.
const std::vector<Number>& numbers() {
    static const std::vector<Number> all = [] {
        std::vector<Number> list;
        for (int n = 0; n < 1000; ++n) {
            Number number;
            number.digits = {static_cast<int16_t>(n / 100), static_cast<int16_t>(n / 10 % 10),
                             static_cast<int16_t>(n % 10), 0};
            std::array<int16_t, 3> d = {number.digits[0], number.digits[1], number.digits[2]};
            std::sort(d.begin(), d.end());
            // Two numbers hold the same digits exactly when these values are equal: 321 and 213
            // both give 123, and 100 gives 001, that is 1.
            number.sorted = d[0] * 100 + d[1] * 10 + d[2];
            number.allEqual = d[0] == d[2];
            list.push_back(number);
        }
        return list;
    }();
    return all;
}

// The N3 return of a random ticket of the kind for winning number w, counted over every number
// the ticket could have.
std::map<long long, double> enumeratedReturn(PlayKind kind, int units, int w) {
    const Number& win = numbers()[static_cast<std::size_t>(w)];
    std::map<long long, double> out;
    // A mini looks at the last two digits alone, so its 100 choices are counted directly: for w =
    // 123 the ticket 23 wins 9000円 a unit with chance 1/100.
    if (kind == PlayKind::Mini) {
        for (int t = 0; t < 100; ++t) {
            const long long won = t == w % 100 ? 9000 : 0;
            out[won * units] += 1.0 / 100;
        }
        return out;
    }
    const bool boxLike = kind == PlayKind::Box || kind == PlayKind::Set;
    // The ten numbers of three equal digits are left out for box and set, which leaves 1000 - 10 =
    // 990 equally likely tickets.
    const double choices = boxLike ? 990.0 : 1000.0;
    for (int t = 0; t < 1000; ++t) {
        const Number& mine = numbers()[static_cast<std::size_t>(t)];
        if (boxLike && mine.allEqual) {
            continue;
        }
        // For a set, the exact order is tested before the sorted digits, because a ticket in exact
        // order also matches sorted and would be paid as a set-box. With w = 123, one set ticket
        // takes the set-straight and five the set-box; with w = 555 none wins, as 555 itself was
        // skipped.
        long long won = 0;
        if (kind == PlayKind::Straight && t == w) {
            won = *theoreticalPayout(Game::N3, TicketKind::Straight, mine.digits);
        } else if (kind == PlayKind::Box && mine.sorted == win.sorted) {
            won = *theoreticalPayout(Game::N3, TicketKind::Box, mine.digits);
        } else if (kind == PlayKind::Set && t == w) {
            won = *theoreticalPayout(Game::N3, TicketKind::SetStraight, mine.digits);
        } else if (kind == PlayKind::Set && mine.sorted == win.sorted) {
            won = *theoreticalPayout(Game::N3, TicketKind::SetBox, mine.digits);
        }
        out[won * units] += 1.0 / choices;
    }
    return out;
}

// The distribution of the sum of two amounts, from every pair of them with their chances
// multiplied, which is right only for independent amounts. Two tickets that each pay 100 with
// chance 0.1 give 0 with 0.81, 100 with 0.18 and 200 with 0.01. A sure 0 leaves the other side as
// it was.
std::map<long long, double> convolve(const std::map<long long, double>& a,
                                     const std::map<long long, double>& b) {
    std::map<long long, double> out;
    for (const auto& [x, p] : a) {
        for (const auto& [y, q] : b) {
            out[x + y] += p * q;
        }
    }
    return out;
}

// Dates kept win; a drawing not kept has the calendar's date when it follows from it, the same
// whichever drawing is asked first.
TEST(DrawingSources, DatesFromTheFileOrElseTheCalendar) {
    DrawFacts facts;
    facts.at(7000).date = 20260612;
    facts.at(7105).date = 20261102;
    facts.at(7108).date = 20261106;  // kept, even where the calendar would say otherwise
    const DrawingSources sources = drawingSources({}, facts);
    // Drawing 7105 is kept on a Monday, so 7106 and 7107 come on the Tuesday and Wednesday. 7108
    // is kept on the Friday of that week, and 7109 counts on from there, over the weekend, to the
    // next Monday. An expected 0 means that no date follows.
    const std::vector<std::pair<int, int>> cases = {
        {7106, 20261103}, {7107, 20261104}, {7108, 20261106}, {7109, 20261109},
        {1338, 0},        {1339, 20040630}, {7105, 20261102}, {10001, 0}};
    for (const auto& [drawNo, date] : cases) {
        EXPECT_EQ(sources.date(drawNo), date) << drawNo;
    }
    // The range takes in drawings before the first kept one, between kept ones and after the last;
    // each must agree with the calendar asked directly.
    for (int drawNo = 6990; drawNo <= 7120; ++drawNo) {
        EXPECT_EQ(sources.date(drawNo), expectedDrawDate(facts, drawNo)) << drawNo;
    }
}

TEST(RandomReturn, TheDistributionAndBandEqualAnEnumerationOfEveryDrawingAndTicket) {
    // Two drawings of several N3 tickets each: tickets of one drawing share its winning number.
    struct Bought {
        int drawNo;
        PlayKind kind;
        int units;
    };
    const Bought bought[] = {
        {1, PlayKind::Box, 1},  {1, PlayKind::Box, 2},       {1, PlayKind::Set, 1},
        {1, PlayKind::Mini, 3}, {2, PlayKind::Straight, 1},  {2, PlayKind::Set, 2},
        {2, PlayKind::Box, 1},  {3, PlayKind::Straight, 10},
    };
    std::vector<TicketOutcome> outcomes;
    std::map<long long, double> total{{0, 1.0}};
    for (int drawNo = 1; drawNo <= 3; ++drawNo) {
        std::map<long long, double> drawing;
        // Tickets of one drawing share its winning number and are independent only once that is
        // fixed. So they are combined for each w separately and the 1000 results averaged;
        // combining the tickets' overall distributions would lose that link. Separate drawings
        // share nothing, so their totals are combined directly.
        for (int w = 0; w < 1000; ++w) {
            std::map<long long, double> given{{0, 1.0}};
            for (const Bought& b : bought) {
                if (b.drawNo == drawNo) {
                    given = convolve(given, enumeratedReturn(b.kind, b.units, w));
                }
            }
            for (const auto& [amount, p] : given) {
                drawing[amount] += p / 1000.0;
            }
        }
        total = convolve(total, drawing);
    }
    for (const Bought& b : bought) {
        TicketOutcome t;
        t.drawNo = b.drawNo;
        t.kind = b.kind;
        t.units = b.units;
        t.spent = 200 * b.units;
        t.drawn = true;
        outcomes.push_back(t);
    }

    const ReturnDistribution distribution = randomReturnDistribution(outcomes);
    double mass = 0.0;
    // Position i stands for i x unit 円. An amount the enumeration did not reach must have no
    // chance.
    for (std::size_t i = 0; i < distribution.chance.size(); ++i) {
        const long long amount = static_cast<long long>(i) * distribution.unit;
        const auto at = total.find(amount);
        const double expected = at == total.end() ? 0.0 : at->second;
        EXPECT_NEAR(distribution.chance[i], expected, 1e-13) << amount << "円";
        mass += distribution.chance[i];
    }
    // Since the entries agree one by one, a mass of 1 also shows that no enumerated amount lies
    // between the steps or past the end.
    EXPECT_NEAR(mass, 1.0, 1e-12);
    long long spent = 0;
    for (const Bought& b : bought) {
        spent += 200 * b.units;
    }
    // At theoretical payouts a random ticket gets back 45 % of its price: 21 units cost 4200円 and
    // return 1890円 on average.
    EXPECT_NEAR(distribution.mean(), spent * 0.45, 1e-6);

    // The band runs from the first amount where the summed chance reaches 2.5 % to the first where
    // it reaches 97.5 %. The map is ordered by amount, so one pass finds both. The flag is needed
    // because 0 is itself a possible lower end.
    ReturnBand band;
    double below = 0.0;
    bool low = false;
    for (const auto& [amount, p] : total) {
        below += p;
        if (!low && below >= 0.025) {
            band.low = amount;
            low = true;
        }
        if (below >= 0.975) {
            band.high = amount;
            break;
        }
    }
    EXPECT_EQ(distribution.band(), band);
    // Without this, two bands of 0 to 0 would pass as equal.
    EXPECT_GT(band.high, 0);
}

// The band of every drawing, month and year is the band of the distribution of its own
// tickets, with dates in order and with months that come back after others.
TEST(RandomReturn, EachRowsBandIsTheBandOfItsOwnTickets) {
    std::vector<Ticket> tickets;
    int id = 1;
    for (int drawNo = 1; drawNo <= 40; ++drawNo) {
        tickets.push_back(ticket(id++, Game::N3, "123", PlayKind::Box, 1 + drawNo % 4, drawNo));
        tickets.push_back(ticket(id++, Game::N4, "1234", PlayKind::Set, 1 + drawNo % 3, drawNo));
        tickets.push_back(ticket(id++, Game::N3, "45", PlayKind::Mini, 2, drawNo));
        tickets.push_back(ticket(id++, Game::N4, "5678", PlayKind::Straight, 1, drawNo));
        // From none to six extra sets, so the load differs between drawings. 789 has the digits of
        // 987 and wins a set-box each time; the other numbers lose.
        for (int k = 0; k < drawNo % 7; ++k) {
            tickets.push_back(ticket(id++, Game::N3, "789", PlayKind::Set, 1 + k, drawNo));
        }
    }
    const std::vector<std::string> history(40, "987 9876");
    const std::vector<DrawRecord> records = test::historyFrom(history);
    // The first calendar gives ten drawings to each month, January to April. The second leaves
    // every fifth drawing undated and goes round three months, with a new year after drawing 20:
    // drawings 1, 2, 3 and 4 fall in February, March, January and February.
    const std::vector<std::function<int(int)>> calendars = {
        [](int d) { return 20240101 + (d - 1) / 10 * 100; },
        [](int d) { return d % 5 == 0 ? 0 : 20240101 + (d % 3) * 100 + (d > 20 ? 10000 : 0); }};
    for (std::size_t c = 0; c < calendars.size(); ++c) {
        DrawingSources sources;
        sources.winning = winningFromHistory(records);
        sources.date = calendars[c];
        const Balance balance = balanceOf(tickets, sources);
        const std::vector<TicketOutcome> outcomes = ticketOutcomes(tickets, sources);
        // Picks a row's tickets out of all outcomes and counts them afresh, so each row is
        // compared with a count made from its own tickets alone.
        const auto bandOf = [&](const std::function<bool(const TicketOutcome&)>& in) {
            std::vector<TicketOutcome> part;
            std::copy_if(outcomes.begin(), outcomes.end(), std::back_inserter(part), in);
            return randomReturnDistribution(part).band();
        };
        for (const BalanceRow& row : balance.drawings) {
            EXPECT_EQ(row.figures.randomBand, bandOf([&](const TicketOutcome& t) {
                          return decimalText(t.drawNo) == row.key;
                      }))
                << c << " " << row.label;
        }
        for (const BalanceRow& row : balance.months) {
            EXPECT_EQ(row.figures.randomBand,
                      bandOf([&](const TicketOutcome& t) { return monthKey(t.date) == row.key; }))
                << c << " " << row.label;
        }
        for (const BalanceRow& row : balance.years) {
            EXPECT_EQ(row.figures.randomBand, bandOf([&](const TicketOutcome& t) {
                          return monthKey(t.date).substr(0, 4) == row.key;
                      }))
                << c << " " << row.label;
        }
        EXPECT_EQ(balance.total.randomBand, randomReturnDistribution(outcomes).band());
    }
}

// A long log is counted with the sum so far beside the months and years where there is a second
// thread: the same bands as each row's own tickets give.
TEST(RandomReturn, ALongLogsRowsHaveTheBandsOfTheirOwnTickets) {
    std::vector<Ticket> tickets;
    int id = 1;
    for (int drawNo = 1; drawNo <= 300; ++drawNo) {
        tickets.push_back(ticket(id++, Game::N3, "123", PlayKind::Straight, 1, drawNo));
        tickets.push_back(ticket(id++, Game::N3, "123", PlayKind::Box, 2, drawNo));
        tickets.push_back(ticket(id++, Game::N4, "1234", PlayKind::Set, 1, drawNo));
        tickets.push_back(ticket(id++, Game::N3, "45", PlayKind::Mini, 1, drawNo));
    }
    const std::vector<DrawRecord> records =
        test::historyFrom(std::vector<std::string>(300, "987 9876"));
    DrawingSources sources;
    sources.winning = winningFromHistory(records);
    // Twenty-five drawings a month and 150 a year: drawings 1 to 150 fill January to June of the
    // first year, 151 to 300 July to December of the next.
    sources.date = [](int d) { return 20240101 + (d - 1) / 25 % 12 * 100 + (d - 1) / 150 * 10000; };
    const Balance balance = balanceOf(tickets, sources);
    ASSERT_EQ(balance.outcomes.size(), 1200U);
    ASSERT_EQ(balance.years.size(), 2U);
    const std::vector<TicketOutcome> outcomes = ticketOutcomes(tickets, sources);
    const auto bandOf = [&](const std::function<bool(const TicketOutcome&)>& in) {
        std::vector<TicketOutcome> part;
        std::copy_if(outcomes.begin(), outcomes.end(), std::back_inserter(part), in);
        return randomReturnDistribution(part).band();
    };
    for (const BalanceRow& row : balance.months) {
        EXPECT_EQ(row.figures.randomBand,
                  bandOf([&](const TicketOutcome& t) { return monthKey(t.date) == row.key; }))
            << row.label;
    }
    for (const BalanceRow& row : balance.years) {
        EXPECT_EQ(row.figures.randomBand, bandOf([&](const TicketOutcome& t) {
                      return monthKey(t.date).substr(0, 4) == row.key;
                  }))
            << row.label;
    }
    EXPECT_EQ(balance.total.randomBand, randomReturnDistribution(outcomes).band());
    // The curve has 60 points for 300 drawings here, whereas the four drawn drawings of the first
    // test have a point each.
    EXPECT_EQ(balance.cumulative.size(), 60U);
}

// Thirty straight tickets on one drawing win once with 3 % chance: the upper quantile is a whole
// straight prize, far beyond the mean and its spread, and the month and the sum so far still
// reach it.
TEST(RandomReturn, ABandFarAboveTheMeanIsReached) {
    std::vector<Ticket> tickets;
    for (int id = 1; id <= 30; ++id) {
        tickets.push_back(ticket(id, Game::N3, "123", PlayKind::Straight, 1, 1));
    }
    tickets.push_back(ticket(31, Game::N3, "45", PlayKind::Mini, 1, 2));
    const std::vector<DrawRecord> records = test::historyFrom({"987 9876", "987 9876"});
    DrawingSources sources;
    sources.winning = winningFromHistory(records);
    sources.date = [](int d) { return 20240100 + d; };
    const Balance balance = balanceOf(tickets, sources);
    // The chance of no straight win is 0.999^30, about 97.04 %, short of 97.5 %, so the upper end
    // has to be a straight prize. The mini at drawing 2 does not change this: 0円 and 9000円
    // together still come to about 97.04 %.
    const ReturnBand expected{0, 90000};
    ASSERT_EQ(balance.cumulative.size(), 2U);
    // bandHigh is net of what was spent: 90000 - 30 x 200 = 84000, so the spend is added back to
    // compare.
    EXPECT_EQ(balance.cumulative[0].bandHigh + 30 * 200, expected.high);
    EXPECT_EQ(balance.total.randomBand, expected);
    EXPECT_EQ(randomReturnDistribution(ticketOutcomes(tickets, sources)).band(), expected);
    ASSERT_EQ(balance.months.size(), 1U);
    EXPECT_EQ(balance.months[0].figures.randomBand, expected);
    EXPECT_EQ(balance.drawings[0].figures.randomBand, expected);
}

// At real payouts far from the theoretical ones, random tickets are counted at the payouts of
// their own drawing: thirty straight tickets where the straight paid 500,000円 return 15,000円 on
// average, not 2,700円, and once in 34 drawings a whole prize.
TEST(RandomReturn, RandomTicketsCountAtTheirDrawingsRealPayouts) {
    std::vector<Ticket> tickets;
    for (int id = 1; id <= 30; ++id) {
        tickets.push_back(ticket(id, Game::N3, "123", PlayKind::Straight, 1, 1));
    }
    tickets.push_back(ticket(31, Game::N3, "45", PlayKind::Mini, 1, 2));   // payouts unknown
    tickets.push_back(ticket(32, Game::N3, "112", PlayKind::Box, 2, 3));   // a triple drawn
    tickets.push_back(ticket(33, Game::N4, "1123", PlayKind::Set, 1, 4));  // 12 orders drawn
    const std::vector<DrawRecord> records =
        test::historyFrom({"987 9876", "987 9876", "555 9876", "987 3211"});
    DrawingSources sources;
    sources.winning = winningFromHistory(records);
    sources.realPayout = [](int drawNo, Game game, TicketKind kind) -> std::optional<long long> {
        if (drawNo == 2) {
            return std::nullopt;
        }
        if (drawNo == 4 && game == Game::N4) {
            return kind == TicketKind::SetStraight ? 600000 : 30000;
        }
        // For drawing 3 the box has no payout, since no box can match 555. That ticket still
        // counts as real, with a return of 0, and is one of the 32 below.
        return kind == TicketKind::Straight ? 500000 : std::optional<long long>();
    };
    sources.date = [](int d) { return 20240100 + d; };
    const Balance balance = balanceOf(tickets, sources);
    // 3211 has 12 orders: one random set in 9990 hits it exactly and 11 hit another order, about
    // 60.06 + 33.03 = 93.09円.
    const double set = 600000.0 / 9990 + 30000.0 * 11 / 9990;
    EXPECT_EQ(balance.total.randomExpected, std::llround(30 * 500.0 + 90 + 0 + set));
    EXPECT_EQ(balance.total.randomReal, 32);
    EXPECT_EQ(balance.total.randomTheoretical, 1);
    ASSERT_EQ(balance.drawings.size(), 4U);
    EXPECT_EQ(balance.drawings[0].figures.randomExpected, 15000);
    EXPECT_EQ(balance.drawings[0].figures.randomBand, (ReturnBand{0, 500000}));
    EXPECT_EQ(balance.drawings[2].figures.randomExpected, 0);  // no box matches 555
    EXPECT_EQ(balance.drawings[2].figures.randomBand, (ReturnBand{0, 0}));
    // The whole: no win 1 - 0.0296 of the time at drawing 1, and the rest far below 2.5 %.
    const ReturnDistribution whole = randomReturnDistribution(ticketOutcomes(tickets, sources));
    EXPECT_NEAR(whole.mean(), 30 * 500.0 + 90 + set, 1e-6);
    EXPECT_EQ(whole.band(), (ReturnBand{0, 500000}));
    EXPECT_EQ(balance.total.randomBand, whole.band());
}

TEST(RandomReturn, AThousandDrawingsOfManyTicketsAreCounted) {
    // Three kinds in two games at 1000 drawings make 6000 outcomes, with one to three units each.
    // That is 12000 units, 2,400,000円 spent and a mean of 1,080,000円.
    std::vector<TicketOutcome> outcomes;
    for (int drawNo = 1; drawNo <= 1000; ++drawNo) {
        for (PlayKind kind : {PlayKind::Straight, PlayKind::Box, PlayKind::Set}) {
            for (Game game : {Game::N3, Game::N4}) {
                TicketOutcome t;
                t.drawNo = drawNo;
                t.game = game;
                t.kind = kind;
                t.units = 1 + drawNo % 3;
                t.spent = 200 * t.units;
                t.drawn = true;
                outcomes.push_back(t);
            }
        }
    }
    const ReturnDistribution distribution = randomReturnDistribution(outcomes);
    long long spent = 0;
    for (const TicketOutcome& t : outcomes) {
        spent += t.spent;
    }
    EXPECT_NEAR(distribution.mean() / (spent * 0.45), 1.0, 1e-9);
    const ReturnBand band = distribution.band();
    // There is no enumeration to compare with at this size, so the band is only required to lie on
    // both sides of the mean.
    EXPECT_LT(band.low, spent * 45 / 100);
    EXPECT_GT(band.high, spent * 45 / 100);
}

}  // namespace
}  // namespace tevora
