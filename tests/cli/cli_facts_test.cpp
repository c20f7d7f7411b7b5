// tevora-cli with the dates and payouts beside the history: next, export --payouts, check.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/cli_run.h"
#include "support/japan_moment.h"

namespace tevora {
namespace {

using test::Cli;
using test::CliRun;
using test::textOf;

TEST(CliNext, GivesTheNextDrawingByTheCalendar) {
    Cli cli;
    EXPECT_EQ(cli.run("next --json").out,
              "{\"date\":null,\"draw\":1,\"due\":null,\"lastDrawn\":{\"date\":\"2026-11-02\","
              "\"draw\":7105},\"today\":\"2026-11-02\"}\n");
    EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVORA.dat")));
    cli.write("h.csv", "draw,date,n3,n4\n7104,2026-10-30,123,4567\n7105,2026-11-02,234,5678\n");
    // The history must start at 1: a file of the last drawings goes into a longer history.
    std::string csv = "draw,n3,n4\n";
    for (int n = 1; n <= 7103; ++n) {
        csv += std::to_string(n) + ",111,1111\n";
    }
    cli.write("first.csv", csv);
    ASSERT_EQ(cli.run("import first.csv").exitCode, 0);
    ASSERT_EQ(cli.run("import h.csv").exitCode, 0);
    const CliRun next = cli.run("next --json");
    EXPECT_EQ(next.exitCode, 0) << next.err;
    const nlohmann::json json = nlohmann::json::parse(next.out);
    EXPECT_EQ(json["draw"], 7106);
    EXPECT_EQ(json["date"], "2026-11-03");
    EXPECT_EQ(cli.run("next").out, "第7106回 2026-11-03（予定）\n");

    // The clock decides which drawings are due, in Japan time whatever the zone.
    struct Moment {
        const char* name;
        long long clock;
        const char* zone;
        const char* out;
        const char* err;
    };
    const Moment moments[] = {
        {"18:29 on 7106's day", test::japanMoment(20261103, 18, 29), "Asia/Tokyo",
         "第7106回 2026-11-03（予定）\n", ""},
        {"18:31, in a zone far from Japan", test::japanMoment(20261103, 18, 31),
         "America/Los_Angeles",
         "第7107回 2026-11-04（予定）\n第7106回〜第7106回（1回、2026-11-03〜2026-11-03）は抽せん"
         "済みで、当選数字が未登録です。\n",
         ""},
        {"2027-01-03", test::japanMoment(20270103, 12, 0), "Pacific/Honolulu",
         "第7148回 2027-01-04（予定）\n第7106回〜第7147回（42回、2026-11-03〜2026-12-30）は抽せん"
         "済みで、当選数字が未登録です。\n",
         ""},
        {"a clock behind the history", test::japanMoment(20250601, 12, 0), "Asia/Tokyo",
         "第7106回 2026-11-03\n",
         "注意: コンピューターの日付（2025/06/01）が、登録済みの最終回（第7105回 2026/11/02）より前"
         "です。日付と時刻の設定を確かめてください。\n"},
    };
    for (const Moment& m : moments) {
        cli.clock = m.clock;
        cli.zone = m.zone;
        const CliRun run = cli.run("next");
        EXPECT_EQ(run.exitCode, 0) << m.name;
        EXPECT_EQ(run.out, m.out) << m.name;
        EXPECT_EQ(run.err, m.err) << m.name;
    }
    cli.clock = test::japanMoment(20270103, 12, 0);
    EXPECT_EQ(nlohmann::json::parse(cli.run("next --json").out),
              nlohmann::json::parse(R"({"draw":7148,"date":"2027-01-04","today":"2027-01-03",
                  "lastDrawn":{"draw":7147,"date":"2026-12-30"},
                  "due":{"from":7106,"to":7147,"count":42}})"));
    cli.clock = test::japanMoment(20261102, 20, 0);
    // JSON gives the date wherever a drawing appears.
    const nlohmann::json backtest =
        nlohmann::json::parse(cli.run("backtest --from 7100 --to 7105 --json").out);
    EXPECT_EQ(backtest["fromDate"], "2026-10-26");
    EXPECT_EQ(backtest["toDate"], "2026-11-02");
    EXPECT_EQ(backtest["targets"][4]["date"], "2026-10-30");
    EXPECT_EQ(
        nlohmann::json::parse(cli.run("analyze --game n3 --from 7104 --json").out)["fromDate"],
        "2026-10-30");
}

TEST(CliImport, ResultTextFromStandardInput) {
    Cli cli;
    cli.write("bad.txt", "第1回 1994年10月7日(金) 191 1149\n第2回 1994年10月14日 98 7921\n");
    const CliRun refused = cli.run("import - < bad.txt");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "標準入力:2: 「第2回 1994年10月14日 98 7921」を読めません。数字「98」が当選数字の桁数"
              "ではありません。\n取り込みを中止しました。データファイルは変更していません。\n");
    EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVORA.dat")));
    EXPECT_EQ(cli.run("import - < /dev/null").exitCode, 2);

    cli.write("paste.txt",
              "回別\tナンバーズ4\tナンバーズ3\n第１回\t１１４９\t１９１\n第2回\t7921\t988\n");
    const CliRun imported = cli.run("import - < paste.txt");
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "追加 2 件、変更なし 0 件、置き換え 0 件\n");
    EXPECT_EQ(cli.run("export").out,
              "\xEF\xBB\xBF"
              "draw,date,n3,n4\n1,,191,1149\n2,,988,7921\n");
}

TEST(CliExport, PayoutsComeBackAsImported) {
    Cli cli;
    cli.write("h.csv",
              "回号,抽せん日,ナンバーズ3,ナンバーズ4,n3_straight,n4_box\n"
              "1,1994-10-07,191,1149,\"119,800円\",該当なし\n2,1994-10-14,988,7921,-,38400\n");
    const CliRun imported = cli.run("import h.csv");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(cli.run("export --encoding utf-8 --payouts").out,
              "draw,date,n3,n4,n3_straight,n3_box,n3_set_straight,n3_set_box,n3_mini,"
              "n4_straight,n4_box,n4_set_straight,n4_set_box\n"
              "1,1994-10-07,191,1149,119800,,,,,,,,\n"
              "2,1994-10-14,988,7921,,,,,,,38400,,\n");
    // What export writes imports again to the same.
    cli.write("again.csv", cli.run("export --encoding utf-8 --payouts").out);
    const CliRun again = cli.run("import again.csv");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "追加 0 件、変更なし 2 件、置き換え 0 件\n");
}

TEST(CliCheck, TellsWhatCannotBeInTheFactsFile) {
    Cli cli;
    cli.write("h.csv", "draw,date,n3,n4\n1,1994-10-07,555,1149\n2,1994-10-14,988,7921\n");
    ASSERT_EQ(cli.run("import h.csv").exitCode, 0);
    EXPECT_EQ(cli.run("check").exitCode, 0);
    std::string facts = textOf(cli.folder.file("TEVFACT.csv"));
    facts += "3,1994-10-01,,,,,,,,,,,\n";
    cli.write("TEVFACT.csv", facts);
    const CliRun check = cli.run("check");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.out.find("TEVFACT.csv 第3回: 壊れています（履歴に登録されていない回"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("抽選日・配当: 1 件の異常があります"), std::string::npos);
}

}  // namespace
}  // namespace tevora
