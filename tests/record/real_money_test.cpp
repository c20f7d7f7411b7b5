/*
 * Checks the money a backtest would have returned at the real payouts, by reading the shipped
 * payouts file with a separate small parser and adding up the sums again. The straight figures
 * have to agree in full, while the box return is held against a lower bound. Drawings without
 * payouts are counted as unknown and stay out of tickets, stake and returns, and a second test
 * does this with no facts at all.
 */
#include "record/real_money.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "exchange/facts_import.h"
#include "exchange/history_csv.h"
#include "prediction/prediction_runs.h"
#include "support/history_builder.h"
#include "support/shipped_data.h"

namespace tevora {
namespace {

// The payouts file's field, read by hand: drawing -> column -> yen.
std::map<int, std::map<std::string, long long>> payoutsByHand() {
    std::ifstream in(TEVORA_SHIPPED_DATA "/numbers-payouts.csv");
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    // The loop ends after the name that no comma follows: comma is then npos, and substr takes the
    // rest of the line.
    for (std::size_t start = 0, comma = 0; comma != std::string::npos; start = comma + 1) {
        comma = line.find(',', start);
        names.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
    }
    std::map<int, std::map<std::string, long long>> all;
    while (std::getline(in, line)) {
        std::size_t start = 0;
        int drawNo = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::size_t comma = line.find(',', start);
            const std::string field =
                line.substr(start, comma == std::string::npos ? comma : comma - start);
            // After the last field comma is npos and start wraps to 0, so a row needs as many
            // fields as the header, or reading would begin again at its front.
            start = comma + 1;
            if (i == 0) {
                drawNo = std::stoi(field);
            } else if (!field.empty()) {
                // Empty fields make no entry, so a drawing with no payouts is absent from the map,
                // which is how the test below recognises it as unknown.
                all[drawNo][names[i]] = std::stoll(field);
            }
        }
    }
    return all;
}

TEST(RealMoney, BacktestStraightMoneyEqualsASumOverThePayoutsFile) {
    const test::ShippedData shipped = test::shippedData();
    const std::vector<DrawRecord>& history = shipped.history;
    const DrawFacts& facts = shipped.facts;

    // Drawings 7045..7064: the last ten have no payouts yet.
    const BacktestReport report = backtest(history, 7045, 7064);
    const std::array<RealMethodMoney, 4> money = realMoneyOfTargets(report.targets, history, facts);
    const auto byHand = payoutsByHand();
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        const PredictionRun method = kContinuousOrder[m];
        const std::string game = runInfo(method).game == Game::N3 ? "n3" : "n4";
        long long tickets = 0;
        long long realReturn = 0;
        double randomReturn = 0.0;
        int unknown = 0;
        long long boxHitsAtLeast = 0;
        for (const BacktestTarget& t : report.targets) {
            const CandidateComparison c = compareCandidates(
                t.candidates, method, history[static_cast<std::size_t>(t.target - 1)]);
            const auto drawing = byHand.find(t.target);
            if (drawing == byHand.end()) {
                unknown += c.combinations > 0 ? 1 : 0;
                continue;
            }
            const long long straight = drawing->second.at(game + "_straight");
            tickets += c.combinations;
            realReturn += c.straight ? straight : 0;
            // A random ticket wins a straight once in 1000 or 10000 drawings, so each ticket is
            // worth the real payout divided by that count.
            randomReturn += c.combinations * (straight / (game == "n3" ? 1000.0 : 10000.0));
            const auto box = drawing->second.find(game + "_box");
            // A straight hit also wins as a box. The box column can be missing for a drawing, and
            // then nothing is added.
            if ((c.straight || c.box) && box != drawing->second.end()) {
                boxHitsAtLeast += box->second;
            }
        }
        const RealMoneyFigures& s = money[m].straight;
        EXPECT_EQ(s.tickets, tickets) << runInfo(method).key;
        EXPECT_EQ(s.stake, tickets * 200) << runInfo(method).key;
        EXPECT_EQ(s.realReturn, realReturn) << runInfo(method).key;
        EXPECT_NEAR(s.randomReturn, randomReturn, 1e-6) << runInfo(method).key;
        EXPECT_EQ(s.unknownDrawings, unknown) << runInfo(method).key;
        // Holds only if the method has combinations for every target, as a target without them is
        // not counted as unknown above.
        EXPECT_EQ(s.drawings + s.unknownDrawings, static_cast<int>(report.targets.size()));
        // The sum by hand adds one box payout for a drawing, but several tickets may be
        // rearrangements of the same number and each is paid. Hence at least this much, and zero
        // exactly when the other is zero.
        EXPECT_GE(money[m].box.realReturn, boxHitsAtLeast) << runInfo(method).key;
        EXPECT_EQ(money[m].box.realReturn == 0, boxHitsAtLeast == 0) << runInfo(method).key;
    }
}

TEST(RealMoney, NoFactsMeansEveryDrawingUnknown) {
    const std::vector<DrawRecord> history = test::historyFrom(test::sampleDrawings(80));
    const BacktestReport report = backtest(history, 60, 80);
    for (const RealMethodMoney& m : realMoneyOfTargets(report.targets, history, DrawFacts{})) {
        EXPECT_EQ(m.straight.tickets, 0);
        EXPECT_EQ(m.straight.realReturn, 0);
        EXPECT_EQ(m.straight.drawings, 0);
        EXPECT_GT(m.straight.unknownDrawings, 0);
    }
}

}  // namespace
}  // namespace tevora
