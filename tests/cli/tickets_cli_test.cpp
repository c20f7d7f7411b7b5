// tevora-cli tickets and balance, run as a user or a script would.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/encodings.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using test::CliRun;
using test::textOf;

// Hides test::Cli inside this namespace and adds the raw text of the ticket log. log() gives ""
// both for a log that is not there and for an empty one.
struct Cli : test::Cli {
    std::string log() const { return test::textOf(folder.file("TEVTICKET.txt")); }
};

TEST(CliTickets, EveryRefusalSaysWhyAndWritesNothing) {
    Cli cli;
    // One accepted ticket first, so the log has content that a refused command could damage.
    ASSERT_EQ(cli.run("tickets add --game n3 --number 123 --kind box --from 5").exitCode, 0);
    const std::string before = cli.log();
    // Most rows sit just past a limit: 0 and 11 units, 11 drawings, drawing 10001. From 9999 with
    // 3 drawings the ticket would cover 9999, 10000 and 10001, and the message names the last.
    // Numbers such as 333 and 0000 have a single order, so box and set have nothing to rearrange.
    const struct {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"--game n3 --number 333 --kind box --from 5", "すべての桁が同じ"},
        {"--game n4 --number 0000 --kind set --from 5", "すべての桁が同じ"},
        {"--game n4 --number 12 --kind mini --from 5", "ナンバーズ３だけ"},
        {"--game n3 --number 123 --kind mini --from 5", "2桁"},
        {"--game n3 --number 23 --kind straight --from 5", "3桁"},
        {"--game n3 --number 123 --kind box --units 0 --from 5", "口数"},
        {"--game n3 --number 123 --kind box --units 11 --from 5", "口数"},
        {"--game n3 --number 123 --kind box --draws 11 --from 5", "継続回数"},
        {"--game n3 --number 123 --kind box --from 10001", "回号"},
        {"--game n3 --number 123 --kind box --from 9999 --draws 3", "第10001回"},
        {"--game n5 --number 123 --kind box --from 5", "--game"},
        {"--game n3 --number 123 --kind pair --from 5", "--kind"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli.run(std::string("tickets add ") + c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.arguments << ": " << r.err;
        // Compared inside the loop, so the failure names the arguments that wrote something.
        EXPECT_EQ(cli.log(), before) << c.arguments;
    }
    // The log holds one ticket and no id 7; removing an unknown id is refused like bad arguments
    // and must leave the log's bytes alone.
    const CliRun missing = cli.run("tickets remove 7");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(cli.log(), before);
}

// The balance's outcomes and months against a count by hand over a small history.
TEST(CliBalance, JsonHasTheKeysOfTheIssueAndTheCountsOfEachTicketAndDrawing) {
    Cli cli;
    // Each string is one drawing, N3 then N4, numbered from 1.
    test::writeHistory(cli.folder.path(), test::historyFrom({"123 1234", "321 4321", "555 1234"}));
    // Two units over drawings 1 to 3, six units in all, and all of them drawn.
    ASSERT_EQ(cli.run("tickets add --game n3 --number 123 --kind set --units 2 --from 1 --draws 3")
                  .exitCode,
              0);
    // Covers drawings 2 to 4, one past the end of the history. The single quotes are for the
    // shell; the note's comma and double quotes reach the program as they are.
    ASSERT_EQ(cli.run("tickets add --game n4 --number 1234 --kind straight --from 2 --draws 3 "
                      "--note 'メモ, \"です\"'")
                  .exitCode,
              0);
    const CliRun r = cli.run("balance --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // nlohmann::json sorts object keys, so the comparison with dump() below also fixes the key
    // order and the absence of spaces in what the program prints.
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // Written an element at a time, as the whole would be dumped.
    EXPECT_EQ(r.out, j.dump() + "\n");
    // Set 123: set-straight at 1 ((90000 + 15000) / 2 per unit), set-box at 2 (7500), none at 3.
    // N4 1234 straight: nothing at 2 (4321 holds its digits in another order), 900000 at 3;
    // drawing 4 is not drawn.
    const long long won = 2 * 52500 + 2 * 7500 + 900000;
    // Six N3 units and two drawn N4 units, 1,600 in all. The N4 unit for drawing 4 is left out
    // here and appears in pendingSpent.
    EXPECT_EQ(j["spent"], 200 * (2 * 3 + 2));
    EXPECT_EQ(j["won"], won);
    EXPECT_EQ(j["balance"], won - 200 * 8);
    // The three wins: N3 at 1 and 2, N4 at 3. The folder has no payout file, so each is counted at
    // its theoretical payout.
    EXPECT_EQ(j["unknownPayouts"], 3);
    // 1,600 x 45 / 100 = 720. Multiplying first matters, as 45 / 100 alone is 0 in whole numbers.
    EXPECT_EQ(j["randomExpected"], 200 * 8 * 45 / 100);
    EXPECT_LE(j["randomBand"]["low"].get<long long>(), j["randomBand"]["high"].get<long long>());
    ASSERT_EQ(j["months"].size(), 1u);
    EXPECT_TRUE(j["months"][0]["month"].is_null());  // no date is known yet
    EXPECT_EQ(j["months"][0]["won"], won);
    // One entry for each ticket and drawing, 3 + 3, the drawing still to come included. They go by
    // drawing, with the N3 ticket ahead of the N4 one.
    ASSERT_EQ(j["tickets"].size(), 6u);
    // nullptr stands for a null prize, which covers both a lost drawing and drawing 4, not drawn
    // yet.
    const std::vector<std::pair<int, const char*>> prizes = {{1, "set-straight"}, {2, "set-box"},
                                                             {2, nullptr},        {3, nullptr},
                                                             {3, "straight"},     {4, nullptr}};
    for (std::size_t i = 0; i < prizes.size(); ++i) {
        const nlohmann::json& t = j["tickets"][i];
        EXPECT_EQ(t["draw"], prizes[i].first) << i;
        if (prizes[i].second == nullptr) {
            EXPECT_TRUE(t["prize"].is_null()) << i;
        } else {
            EXPECT_EQ(t["prize"], prizes[i].second) << i;
            EXPECT_EQ(t["payoutKnown"], false) << i;
        }
        for (const char* key : {"id", "game", "number", "kind", "units", "won"}) {
            EXPECT_TRUE(t.contains(key)) << i << " " << key;
        }
    }
    EXPECT_EQ(j["tickets"][4]["number"], "1234");
    EXPECT_EQ(j["pendingSpent"], 200);

    // Drawing 2 alone: the set-box win of two units counts, and the N4 ticket loses there.
    const nlohmann::json part =
        nlohmann::json::parse(cli.run("balance --json --from 2 --to 2").out);
    EXPECT_EQ(part["won"], 2 * 7500);
    EXPECT_EQ(cli.run("balance --from 3 --to 2").exitCode, 2);

    const CliRun text = cli.run("balance");
    EXPECT_NE(text.out.find("理論配当"), std::string::npos) << text.out;
}

// Three drawings with their dates and some real payouts kept beside the history; the fourth is
// not drawn yet and has its date from the draw calendar only when it follows from it.
const char* const kFactsFixture =
    "draw,date,n3,n4,n3_straight,n3_box,n3_set_straight,n3_set_box,n3_mini,n4_straight,n4_box,"
    "n4_set_straight,n4_set_box\n"
    "1,2024-01-31,123,1234,,,60000,,,,,,\n"
    "2,2024-02-01,321,4321,,,,8000,,,,,\n"
    "3,2024-02-02,555,1234,,,,,,,,,\n";

TEST(CliBalance, RealPayoutsAndDatesFromTheFileBesideTheHistory) {
    Cli cli;
    test::writeHistory(cli.folder.path(), test::historyFrom({"123 1234", "321 4321", "555 1234"}));
    // The file gives a set-straight payout for drawing 1 and a set-box payout for drawing 2; the
    // other payout cells are blank, which means not known rather than zero.
    cli.write("TEVFACT.csv", kFactsFixture);
    ASSERT_EQ(cli.run("tickets add --game n3 --number 123 --kind set --units 2 --from 1 --draws 3")
                  .exitCode,
              0);
    // Drawing 3 wins and drawing 4 is pending, so this ticket adds one drawn unit.
    ASSERT_EQ(
        cli.run("tickets add --game n4 --number 1234 --kind straight --from 3 --draws 2").exitCode,
        0);
    const CliRun r = cli.run("balance --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // Counted by hand over the fixture: set-straight at 1 at the real 60,000 a unit, set-box at
    // 2 at the real 8,000, the N4 straight at 3 at the theoretical 900,000 (not in the file).
    struct Expected {
        int draw;
        const char* prize;
        long long won;
        bool known;
    };
    // known is false just for a win whose payout is not in the file. A lost or pending drawing has
    // no payout to look up and counts as known.
    const std::vector<Expected> expected = {{1, "set-straight", 120000, true},
                                            {2, "set-box", 16000, true},
                                            {3, nullptr, 0, true},
                                            {3, "straight", 900000, false},
                                            {4, nullptr, 0, true}};
    // Stops on a different size, since the loop indexes the program's list by the expected one.
    ASSERT_EQ(j["tickets"].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const nlohmann::json& t = j["tickets"][i];
        EXPECT_EQ(t["draw"], expected[i].draw) << i;
        if (expected[i].prize == nullptr) {
            EXPECT_TRUE(t["prize"].is_null()) << i;
        } else {
            EXPECT_EQ(t["prize"], expected[i].prize) << i;
        }
        EXPECT_EQ(t["won"], expected[i].won) << i;
        EXPECT_EQ(t["payoutKnown"], expected[i].known) << i;
    }
    EXPECT_EQ(j["won"], 120000 + 16000 + 900000);
    EXPECT_EQ(j["unknownPayouts"], 1);
    // No drawing keeps its straight payout, so random tickets count at theoretical payouts.
    EXPECT_EQ(j["randomBasis"], (nlohmann::json{{"real", 0}, {"theoretical", 4}}));
    // Three drawings of two N3 units and one N4 unit cost 1,400, and 45 % of that is 630. Drawing
    // 4 is in neither this sum nor the four theoretical tickets above.
    EXPECT_EQ(j["randomExpected"], (3 * 400 + 200) * 45 / 100);
    // Drawing 1 falls in January; drawings 2 and 3 fall in February, with 400 each for N3 and 200
    // for N4.
    ASSERT_EQ(j["months"].size(), 2u);
    EXPECT_EQ(j["months"][0]["month"], "2024-01");
    EXPECT_EQ(j["months"][0]["spent"], 400);
    EXPECT_EQ(j["months"][0]["won"], 120000);
    EXPECT_EQ(j["months"][1]["month"], "2024-02");
    EXPECT_EQ(j["months"][1]["spent"], 2 * 400 + 200);
    EXPECT_EQ(j["months"][1]["won"], 16000 + 900000);

    // A payout kept for other numbers than the history's is not taken.
    cli.write("TEVFACT.csv", std::string(kFactsFixture)
                                 .replace(std::string(kFactsFixture).find("2,2024-02-01,321"), 16,
                                          "2,2024-02-01,312"));
    // The file now says 312 where the history has 321, so the set-box win falls back from 8,000 to
    // the theoretical 7,500 a unit.
    const nlohmann::json other = nlohmann::json::parse(cli.run("balance --json").out);
    EXPECT_EQ(other["tickets"][1]["won"], 2 * 7500);
    EXPECT_EQ(other["tickets"][1]["payoutKnown"], false);

    // Drawing 1 with every N3 payout: its random set ticket counts at them, 2 units of
    // 60,000 / 990 and 20,000 x 5 / 990, and the text names both counts.
    cli.write("TEVFACT.csv", std::string(kFactsFixture)
                                 .replace(std::string(kFactsFixture).find("1,2024-01-31"), 31,
                                          "1,2024-01-31,123,1234,300000,50000,60000,20000,"));
    // The text was built from the untouched fixture again, so drawing 2 has its right numbers back
    // and drawing 1 alone differs.
    const nlohmann::json real = nlohmann::json::parse(cli.run("balance --json").out);
    EXPECT_EQ(real["randomBasis"], (nlohmann::json{{"real", 1}, {"theoretical", 3}}));
    // The five units left at theoretical payouts expect 90 each, 450. Drawing 1 adds 320,000 / 990
    // = 323 in whole numbers, which makes 773.
    EXPECT_EQ(real["randomExpected"], 90 * 5 + 2 * (60000 + 20000 * 5) / 990);
    EXPECT_NE(cli.run("balance").out.find("無作為の期待と幅: 実際の配当 1 件、配当の分からない回は"
                                          "理論配当 3 件"),
              std::string::npos);
}

TEST(CliTickets, CsvExportAndImportKeepTheTicketsInEitherEncoding) {
    Cli cli;
    // Leading zeros must survive the trip: 007 read as a number would come back as 7. Box is
    // allowed here, as not all its digits are the same.
    ASSERT_EQ(cli.run("tickets add --game n3 --number 007 --kind box --units 3 --from 12 --draws 2 "
                      "--note '誕生日, 妻'")
                  .exitCode,
              0);
    ASSERT_EQ(cli.run("tickets add --game n3 --number 05 --kind mini --from 12").exitCode, 0);
    for (const char* encoding : {"utf-8-bom", "cp932"}) {
        const CliRun exported =
            cli.run(std::string("tickets export out.csv --encoding ") + encoding);
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        // textOf reads in binary, so the byte order mark and the CP932 bytes arrive unchanged and
        // go unchanged into the other folder.
        const std::string csv = textOf(cli.folder.file("out.csv"));
        if (std::string(encoding) == "utf-8-bom") {
            EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
            // The note holds a comma, so the field has to be quoted or the row would gain a
            // column.
            EXPECT_NE(csv.find("n3,007,box,3,12,2,\"誕生日, 妻\""), std::string::npos) << csv;
        } else {
            EXPECT_NE(csv.find(test::encodedText("誕生日", "CP932")), std::string::npos);
        }
        Cli other;
        other.write("in.csv", csv);
        // No encoding is named here, so the import has to tell the two apart from the file itself.
        const CliRun imported = other.run("tickets import in.csv");
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        // Compares the full listings, so a field lost or altered on the way shows without a check
        // of its own.
        EXPECT_EQ(other.run("tickets list --json").out, cli.run("tickets list --json").out)
            << encoding;
    }
    Cli refused;
    refused.write("bad.csv",
                  "game,number,kind,units,from,draws,note\nn3,123,box,1,1,1,\nn3,111,"
                  "box,1,1,1,\n");
    const CliRun r = refused.run("tickets import bad.csv");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("bad.csv:3: すべての桁が同じ数字"), std::string::npos) << r.err;
    EXPECT_EQ(refused.log(), "");
}

TEST(CliCheck, ADamagedTicketLogIsReportedByLine) {
    Cli cli;
    test::writeHistory(cli.folder.path(), test::historyFrom({"123 1234"}));
    ASSERT_EQ(cli.run("tickets add --game n3 --number 123 --kind box --from 1").exitCode, 0);
    EXPECT_EQ(cli.run("check").exitCode, 0);
    cli.write("TEVTICKET.txt", cli.log() + "2\tn3\t999\tset\t1\t1\t1\t\n");
    const CliRun r = cli.run("check");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("TEVTICKET.txt 3行目"), std::string::npos) << r.out;
    const CliRun list = cli.run("tickets list");
    // Damaged data ends with 1, where refused arguments end with 2. The listing stops on the
    // damage instead of showing the tickets it could still read.
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_NE(list.err.find("壊れています"), std::string::npos) << list.err;
}

// No ticket command writes a log that the next one cannot read.
TEST(CliTickets, NoWriteLeavesALogThatCannotBeRead) {
    const char* const add = "tickets add --game n3 --number 123 --kind box --from 5";
    // The third field of the heading is the next id to give out. 0 makes the heading itself
    // invalid, while 999999999 reads well but leaves no id to give.
    const struct {
        const char* name;
        std::string log;
        const char* says;
    } cases[] = {
        {"next id 0", "TEVORA-TICKETS\t1\t0\n", "見出し"},
        {"ids used up", "TEVORA-TICKETS\t1\t999999999\n", "上限"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cli cli;
        cli.write("TEVTICKET.txt", c.log);
        const CliRun r = cli.run(add);
        EXPECT_EQ(r.exitCode == 0, false) << r.out;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The log must stay byte for byte, even when its heading is already bad.
        EXPECT_EQ(cli.log(), c.log);
    }
    Cli cli;
    // The highest next id that still takes a ticket. The add moves the heading on to its limit,
    // and the list below checks that such a log can be read.
    cli.write("TEVTICKET.txt", "TEVORA-TICKETS\t1\t999999998\n");
    ASSERT_EQ(cli.run(add).exitCode, 0);
    EXPECT_EQ(cli.run("tickets list").exitCode, 0) << "the last id reads back";
}

// A history the user may not write keeps no ticket out of the log beside it.
TEST(CliTickets, AReadOnlyHistoryDoesNotStopATicket) {
    // File permissions do not hold root back, so the command must run as another user, and only
    // root can switch to one.
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs to run a command as another user";
    }
    Cli cli;
    cli.write("h.csv", "draw,n3,n4\n1,123,4567\n");
    ASSERT_EQ(cli.run("import h.csv").exitCode, 0);
    // The other user has to create the ticket log in this folder, so the folder itself must be
    // writable.
    std::filesystem::permissions(cli.folder.path(), std::filesystem::perms::all);
    std::filesystem::permissions(cli.folder.file("TEVORA.dat"),
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    // Left writable so that the history is the one data file here that the user may not write.
    std::filesystem::permissions(cli.folder.file("TEVEXP.dat"), std::filesystem::perms::all);
    // Cli::run puts the program's name before these words, so --help uses up that first call and
    // setpriv starts a second command. The clock and TZ settings belong to the first call alone,
    // so the second runs on the machine's clock. The exit code is that of the second.
    const CliRun r =
        cli.run("--help >/dev/null; setpriv --reuid=65534 --regid=65534 --clear-groups '" TEVORA_CLI
                "' tickets add --game n3 --number 123 --kind box --from 2");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(cli.log().find("\tn3\t123\tbox\t"), std::string::npos) << cli.log();
}

}  // namespace
}  // namespace tevora
