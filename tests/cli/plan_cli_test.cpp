// tevora-cli plan and payouts on the shipped history and payouts, as a user would run them.

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_run.h"

namespace tevora {
namespace {

using test::Cli;
using test::CliRun;

// One folder with the shipped history and payouts for the tests that read them.
class CliPlanShipped : public ::testing::Test {
  protected:
    // GoogleTest calls this once, before the first test of the suite, so the slow imports are not
    // repeated. The tests then share one folder and must not change its data; out.txt and err.txt
    // are overwritten by each run, but CliRun holds their text by then.
    static void SetUpTestSuite() {
        cli_ = std::make_unique<Cli>();
        ASSERT_EQ(cli_->run("import '" TEVORA_SHIPPED_DATA "/numbers-history.csv'").exitCode, 0);
        ASSERT_EQ(cli_->run("import '" TEVORA_SHIPPED_DATA "/numbers-payouts.csv'").exitCode, 0);
    }
    static void TearDownTestSuite() { cli_.reset(); }
    static const Cli& shipped() { return *cli_; }

  private:
    // Static because GoogleTest builds a new fixture object for each test, and a plain member
    // would start empty there.
    static inline std::unique_ptr<Cli> cli_;
};

// 1225 and 0214 read as month and day; 7986 and 5897 cannot, as there is no month 79 or 58.
TEST_F(CliPlanShipped, DateLikeNumbersAreExpectedToPayLessAndLargeDigitsMore) {
    const CliRun run = shipped().run("plan --game n4 --numbers 1225,0214,7986,5897 --json");
    // Stops before the parse, which would throw on output that is not JSON and hide what the
    // program wrote to err.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json plan = nlohmann::json::parse(run.out);
    ASSERT_EQ(plan["numbers"].size(), 4u);
    for (const nlohmann::json& line : plan["numbers"]) {
        const std::string number = line["number"];
        const bool date = number == "1225" || number == "0214";
        // One number in 10,000 for four digits in exact order.
        EXPECT_EQ(line["chance"], 0.0001) << number;
        EXPECT_LT(line["low"].get<double>(), line["payoutRatio"].get<double>()) << number;
        EXPECT_GT(line["high"].get<double>(), line["payoutRatio"].get<double>()) << number;
        if (date) {
            // Even the upper end of the range must stay under 0.8, not just the estimate; for the
            // other two numbers the lower end must pass 1.0.
            EXPECT_LT(line["high"].get<double>(), 0.8) << number;
            EXPECT_LT(line["expectedReturnRate"].get<double>(), 0.45) << number;
        } else {
            EXPECT_GT(line["low"].get<double>(), 1.0) << number;
            EXPECT_GT(line["expectedReturnRate"].get<double>(), 0.45) << number;
        }
    }
    // No --target is given, so this follows from the shipped history and the clock that Cli sets
    // by default. New shipped data can move it.
    EXPECT_EQ(plan["target"], 7106);
    EXPECT_EQ(plan["totals"]["anyWinNumbers"], 4);
    // Four numbers at 200 each.
    EXPECT_EQ(plan["totals"]["cost"], 800);
    EXPECT_EQ(plan["totals"]["theoreticalReturnRate"], 0.45);
}

TEST_F(CliPlanShipped, PayoutsShowTheHeldOutCheckOfEachPrize) {
    const CliRun run = shipped().run("payouts --game n4 --json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json out = nlohmann::json::parse(run.out);
    ASSERT_FALSE(out.contains("n3"));
    const nlohmann::json& straight = out["n4"]["model"][0];
    EXPECT_EQ(straight["kind"], "straight");
    // Pins the sum of the two parts, not where the drawings are split.
    EXPECT_EQ(straight["fitDrawings"].get<int>() + straight["heldOutDrawings"].get<int>(), 7054);
    EXPECT_TRUE(straight["found"]);
    EXPECT_GT(straight["fifthMedians"][4].get<double>(), straight["fifthMedians"][0].get<double>());
    // The 配当 tab's rows come beside the model, the date-like kind among them.
    bool dateRow = false;
    // The row is found by its caption. Without the flag, a missing row would skip the check inside
    // and the test would still pass.
    for (const nlohmann::json& row : out["n4"]["kinds"]) {
        if (row["caption"] == "日付に見える（月日）") {
            dateRow = true;
            EXPECT_LT(row["median"].get<double>(), 0.65);
        }
    }
    EXPECT_TRUE(dateRow);
}

TEST(CliPlan, RefusalsSayWhy) {
    const Cli empty;
    const struct {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"plan --game n5 --numbers 123", "--game"},
        {"plan --game n3 --kind pair --numbers 123", "--kind"},
        {"plan --game n3 --numbers 12a", "「12a」"},
        {"plan --game n4 --kind box --numbers 7777", "すべての桁"},
        {"plan --game n3 --numbers 123 --target 10001", "--target"},
        {"payouts --game n7", "--game"},
    };
    for (const auto& c : cases) {
        const CliRun run = empty.run(c.arguments);
        // Cli::run gives -1 when the program does not exit normally, so a crash cannot pass for a
        // refusal.
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.arguments << ": " << run.err;
    }
    // Without payouts the model says nothing, and the plan counts theoretical payouts.
    const CliRun plain = empty.run("plan --game n3 --numbers 123 --json");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const nlohmann::json plan = nlohmann::json::parse(plain.out);
    EXPECT_TRUE(plan["numbers"][0]["payoutRatio"].is_null());
    // A straight N3 ticket at the theoretical payout: 90,000 x 1/1000 / 200 = 0.45.
    EXPECT_NEAR(plan["totals"]["expectedReturnRate"].get<double>(), 0.45, 1e-12);
}

}  // namespace
}  // namespace tevora
