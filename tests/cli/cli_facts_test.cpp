// tevora-cli with the dates and payouts beside the history: next, export --payouts, check.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace tevora {
namespace {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string textOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Cli {
    test::TempFolder folder;

    CliRun run(const std::string& arguments) const {
        const std::string command = "cd '" + folder.path().string() + "' && '" TEVORA_CLI "' " +
                                    arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, textOf(folder.file("out.txt")),
                textOf(folder.file("err.txt"))};
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder.file(name), std::ios::binary) << text;
    }
};

TEST(CliNext, GivesTheNextDrawingByTheCalendar) {
    Cli cli;
    EXPECT_EQ(cli.run("next --json").out, "{\"date\":null,\"draw\":1}\n");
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
