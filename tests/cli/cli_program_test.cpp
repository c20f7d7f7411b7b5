// Runs the built tevora-cli in a fresh working folder, as a user or a script would.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "prediction/combination_text.h"
#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "store/data_files.h"
#include "store/numbers.h"
#include "store/prediction_record.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using Bytes = std::vector<uint8_t>;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

std::string textOf(const std::filesystem::path& file) {
    const Bytes bytes = test::readBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    test::writeBytes(file, Bytes(text.begin(), text.end()));
}

struct Cli {
    test::TempFolder folder;

    ProgramRun run(const std::string& arguments) const {
        const std::string command = "cd " + quoted(folder.path().string()) + " && " +
                                    quoted(TEVORA_CLI) + " " + arguments + " >" +
                                    quoted(folder.file("out.txt").string()) + " 2>" +
                                    quoted(folder.file("err.txt").string());
        ProgramRun r;
        const int status = std::system(command.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = textOf(folder.file("out.txt"));
        r.err = textOf(folder.file("err.txt"));
        return r;
    }

    void write(const std::string& name, const std::string& text) const {
        writeText(folder.file(name), text);
    }
    Bytes bytes(const char* name) const { return test::readBytes(folder.file(name)); }
};

std::string historyCsv(int count) {
    std::string csv = "draw,date,n3,n4\r\n";
    const std::vector<std::string> drawings = test::sampleDrawings(count);
    for (int n = 1; n <= count; ++n) {
        const std::string& d = drawings[static_cast<std::size_t>(n - 1)];
        csv += decimalText(n) + ",2020-01-01," + d.substr(0, 3) + "," + d.substr(4) + "\r\n";
    }
    return csv;
}

TEST(CliImport, EqualsRegisteringByHandAndExportsTheCsvBack) {
    Cli cli;
    cli.write("history.csv", historyCsv(300));
    const ProgramRun imported = cli.run("import history.csv");
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "追加 300 件、スキップ 0 件、置き換え 0 件\n");

    // The same drawings typed into the registration window one by one.
    test::TempFolder byHand;
    auto state = std::make_unique<AppState>();
    state->dataFolder = byHand.path();
    const std::vector<std::string> drawings = test::sampleDrawings(300);
    for (int n = 1; n <= 300; ++n) {
        const std::string& d = drawings[static_cast<std::size_t>(n - 1)];
        RegistrationInput input{decimalText(n), d.substr(0, 3), d.substr(4), {}, {}};
        input.n4CodeTexts = changeN4Entry(*state, input.n4Text);
        input.n3CodeTexts = changeN3Entry(*state, input.n3Text);
        ASSERT_TRUE(registerDrawing(*state, input).stored) << n;
    }
    EXPECT_EQ(cli.bytes("TEVORA.dat"), test::readBytes(byHand.file("TEVORA.dat")));
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), test::readBytes(byHand.file("TEVEXP.dat")));

    std::string expected;
    for (int n = 0; n <= 300; ++n) {
        expected += n == 0 ? "draw,n3,n4\n"
                           : decimalText(n) + "," + drawings[n - 1].substr(0, 3) + "," +
                                 drawings[n - 1].substr(4) + "\n";
    }
    const ProgramRun exported = cli.run("export");
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(exported.out, expected);
    EXPECT_EQ(cli.run("export copy.csv").exitCode, 0);
    EXPECT_EQ(textOf(cli.folder.file("copy.csv")), expected);

    const ProgramRun again = cli.run("import history.csv");
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "追加 0 件、スキップ 300 件、置き換え 0 件\n");
}

struct FileCase {
    const char* name;
    std::string csv;
    int exitCode;
    const char* err;  // part of stderr
};

TEST(CliImport, RefusedFilesNameTheLineAndWriteNothing) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string cp932Header =
        "\x89\xF1\x8D\x86,\x83\x69\x83\x93\x83\x6F\x81\x5B\x83\x59\x82\x52,"
        "\x83\x69\x83\x93\x83\x6F\x81\x5B\x83\x59\x82\x53\r\n";
    const FileCase cases[] = {
        {"bad n4 on line 4", "draw,n3,n4\n1,123,4567\n2,123,4567\n3,123,456\n", 2,
         "in.csv:4: ナンバーズ４の当選数字「456」が4桁の数字ではありません。"},
        {"bom file with a bad drawing number", bom + "回号,ナンバーズ3,ナンバーズ4\n0,123,4567\n",
         2, "in.csv:2: 抽選回数「0」"},
        {"cp932 file with a duplicate", cp932Header + "1,123,4567\r\n1,123,4567\r\n", 2,
         "in.csv:3: 抽選回数1は2行目にもあります。"},
        {"no header", "", 2, "in.csv:1: 見出し行がありません。"},
    };
    for (const FileCase& c : cases) {
        Cli cli;
        cli.write("in.csv", c.csv);
        const ProgramRun r = cli.run("import in.csv");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("データファイルは変更していません"), std::string::npos) << c.name;
        EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVORA.dat"))) << c.name;
        EXPECT_FALSE(std::filesystem::exists(cli.folder.file("TEVEXP.dat"))) << c.name;
    }
}

TEST(CliImport, AcceptsCp932AndBomFiles) {
    const std::string cp932 =
        "\x89\xF1\x95\xCA,\x93\xFA\x95\x74,\x83\x69\x83\x93\x83\x6F\x81\x5B\x83\x59\x82\x52,"
        "\x83\x69\x83\x93\x83\x6F\x81\x5B\x83\x59\x82\x53\r\n1,\x93\xFA,073,4509\r\n2,x,111,"
        "2222\r\n";
    const std::string bom = "\xEF\xBB\xBF\"draw\",\"n3\",\"n4\"\r\n1,073,4509\r\n2,111,2222\r\n";
    for (const std::string& csv : {cp932, bom}) {
        Cli cli;
        cli.write("in.csv", csv);
        const ProgramRun r = cli.run("import in.csv");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(cli.run("export").out, "draw,n3,n4\n1,073,4509\n2,111,2222\n");
    }
}

TEST(CliImport, OtherDigitsNeedReplace) {
    Cli cli;
    cli.write("a.csv", "draw,n3,n4\n1,123,4567\n2,111,2222\n");
    cli.write("b.csv", "draw,n3,n4\n1,123,4567\n2,999,2222\n3,333,3333\n");
    ASSERT_EQ(cli.run("import a.csv").exitCode, 0);
    const Bytes history = cli.bytes("TEVORA.dat");
    const Bytes predictions = cli.bytes("TEVEXP.dat");

    const ProgramRun refused = cli.run("import b.csv");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("b.csv:3: 抽選回数2は別の当選数字（111 2222）で登録されています。"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(cli.bytes("TEVORA.dat"), history);
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), predictions);

    const ProgramRun replaced = cli.run("import b.csv --replace");
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(replaced.out, "追加 1 件、スキップ 1 件、置き換え 1 件\n");
    EXPECT_EQ(cli.run("export").out, "draw,n3,n4\n1,123,4567\n2,999,2222\n3,333,3333\n");
}

TEST(CliImport, AMissingFileIsRefused) {
    Cli cli;
    const ProgramRun r = cli.run("import missing.csv");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("missing.csv"), std::string::npos) << r.err;
}

TEST(CliStats, GivesTheTallyOfTheStatisticsWindow) {
    Cli cli;
    // N4 digits 1122 then 1212: thousands 1 -> 1, hundreds 1 -> 2, tens 2 -> 1, ones 2 -> 2.
    cli.write("in.csv", "draw,n3,n4\n1,505,1122\n2,050,1212\n");
    ASSERT_EQ(cli.run("import in.csv").exitCode, 0);

    const ProgramRun n4 = cli.run("stats --game n4 --from 1 --to 2 --json");
    ASSERT_EQ(n4.exitCode, 0) << n4.err;
    const nlohmann::json j = nlohmann::json::parse(n4.out);
    const nlohmann::json expected = nlohmann::json::parse(R"({
        "digitCounts": [[0,2,0,0,0,0,0,0,0,0], [0,1,1,0,0,0,0,0,0,0],
                        [0,1,1,0,0,0,0,0,0,0], [0,0,2,0,0,0,0,0,0,0]],
        "totals": [0,4,4,0,0,0,0,0,0,0],
        "oddEvenChanges": [[0,0,0,1], [0,0,1,0], [0,1,0,0], [1,0,0,0]],
        "smallLargeChanges": [[1,0,0,0], [1,0,0,0], [1,0,0,0], [1,0,0,0]]})");
    EXPECT_EQ(j, expected) << n4.out;

    const ProgramRun n3 = cli.run("stats --game n3 --from 1 --to 2 --json");
    ASSERT_EQ(n3.exitCode, 0) << n3.err;
    const nlohmann::json j3 = nlohmann::json::parse(n3.out);
    EXPECT_EQ(j3["digitCounts"].size(), 3u) << n3.out;
    EXPECT_EQ(j3["totals"], nlohmann::json::parse("[3,0,0,0,0,3,0,0,0,0]")) << n3.out;
    EXPECT_EQ(j3["oddEvenChanges"], nlohmann::json::parse("[[0,0,1,0],[0,1,0,0],[0,0,1,0]]"));

    const ProgramRun text = cli.run("stats --game n3 --from 1 --to 2");
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("合計     3     0     0     0     0     3"), std::string::npos)
        << text.out;
}

struct RangeCase {
    const char* name;
    const char* arguments;
    const char* err;
};

TEST(CliStats, FailedRangeChecksGoToStandardError) {
    Cli cli;
    cli.write("in.csv", "draw,n3,n4\n1,505,1122\n2,050,1212\n");
    ASSERT_EQ(cli.run("import in.csv").exitCode, 0);
    const RangeCase cases[] = {
        {"beyond the last", "--game n4 --from 1 --to 3",
         "集計範囲が登録されている最終抽選回数を超えています。"},
        {"no end", "--game n4 --from 1", "集計範囲が未入力です。"},
        {"reversed", "--game n3 --from 2 --to 1", "集計範囲が適切ではありません。"},
        {"unknown game", "--game n5 --from 1 --to 2", "--game"},
    };
    for (const RangeCase& c : cases) {
        const ProgramRun r = cli.run(std::string("stats ") + c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_TRUE(r.out.empty()) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    }
}

// A folder with count drawings imported, which also starts the prediction file.
void importSample(const Cli& cli, int count) {
    cli.write("history.csv", historyCsv(count));
    ASSERT_EQ(cli.run("import history.csv").exitCode, 0);
}

bool isPermutation(const nlohmann::json& order) {
    std::vector<int> digits = order.get<std::vector<int>>();
    std::sort(digits.begin(), digits.end());
    return digits == std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

TEST(CliPredict, StoresTheSeriesRunAndReportsItAsJson) {
    Cli cli;
    importSample(cli, 120);
    for (const char* arguments : {"predict --json", "predict --json --target 100"}) {
        const ProgramRun r = cli.run(arguments);
        ASSERT_EQ(r.exitCode, 0) << arguments << ": " << r.err;
        const nlohmann::json j = nlohmann::json::parse(r.out);
        const int target = j["target"];
        EXPECT_EQ(target, std::string(arguments).ends_with("100") ? 100 : 121) << arguments;
        const std::string set = j["predictionSet"];
        ASSERT_EQ(set.size(), 28u) << arguments;
        EXPECT_TRUE(std::all_of(set.begin(), set.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) << set;
        PredictionSet candidates{};
        std::copy(set.begin(), set.end(), candidates.begin());
        for (int label = 0; label < kResultLabelCount; ++label) {
            EXPECT_EQ(j["labels"][label], combinationText(candidates, label)) << label;
        }
        ASSERT_EQ(j["approxSearch"].size(), 7u);
        for (const auto& column : j["approxSearch"]) {
            EXPECT_TRUE(column.contains("scaledTransition") && column.contains("candidateTrans1") &&
                        column.contains("candidateTrans2"))
                << column;
        }
        for (const char* place : {"100", "10", "1", "total"}) {
            EXPECT_TRUE(isPermutation(j["rankOrders"]["n3"][place])) << place;
        }
        for (const char* place : {"1000", "100", "10", "1", "total"}) {
            EXPECT_TRUE(isPermutation(j["rankOrders"]["n4"][place])) << place;
        }
        EXPECT_EQ(j["stored"], true);
        EXPECT_EQ(j["messages"], nlohmann::json::array());

        PredictionFile file(cli.folder.path(), OpenMode::Read);
        PredictionRecord record;
        ASSERT_TRUE(file.read(target, record));
        EXPECT_EQ(record.candidates, candidates) << arguments;
    }
}

TEST(CliPredict, PrintsTheFourFramesAndTheRunsMessages) {
    Cli cli;
    importSample(cli, 8);
    const ProgramRun r = cli.run("predict");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("予想抽選回数 9\n抽選結果 ﾅﾝﾊﾞｰｽﾞ3 ***  ﾅﾝﾊﾞｰｽﾞ4 ****\n"),
              std::string::npos)
        << r.out;
    for (const char* frame : {"予想１ for ナンバーズ３", "予想２ for ナンバーズ３",
                              "予想１ for ナンバーズ４", "予想２ for ナンバーズ４"}) {
        EXPECT_NE(r.out.find(frame), std::string::npos) << frame;
    }
    // Eight drawings are too few for the approximate search, which leaves the reset "-".
    EXPECT_NE(r.out.find("  ---- ---- ---- ----\n"), std::string::npos) << r.out;
    EXPECT_FALSE(r.err.empty());

    const nlohmann::json j = nlohmann::json::parse(cli.run("predict --json").out);
    EXPECT_EQ(j["messages"].size(), 2u) << j;
    EXPECT_EQ(j["stored"], true);
    EXPECT_FALSE(j["rankOrders"]["n3"].is_null());
}

TEST(CliPredict, RefusesATargetTheWindowCannotShow) {
    Cli cli;
    importSample(cli, 20);
    const Bytes before = cli.bytes("TEVEXP.dat");
    for (const char* arguments :
         {"predict --target 0", "predict --target 22", "predict --target x"}) {
        const ProgramRun r = cli.run(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments;
        EXPECT_TRUE(r.out.empty()) << arguments;
        EXPECT_FALSE(r.err.empty()) << arguments;
    }
    EXPECT_NE(cli.run("predict --target 22").err.find("1〜21"), std::string::npos);
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), before);
}

TEST(CliSheet, PrintsTheThirtyFourLinesOfTheStoredSet) {
    Cli cli;
    importSample(cli, 40);
    const nlohmann::json predicted =
        nlohmann::json::parse(cli.run("predict --json --target 30").out);
    const ProgramRun r = cli.run("sheet --target 30");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(r.out.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 34u) << r.out;
    EXPECT_EQ(lines[2], "      第30回 予想抽選数字一覧  by Tevora V2.00");
    EXPECT_EQ(lines[7], "               " + predicted["labels"][0].get<std::string>() + " " +
                            predicted["labels"][1].get<std::string>());
    EXPECT_TRUE(lines[24].starts_with("          第 29  回    ")) << lines[24];

    EXPECT_EQ(cli.run("sheet --target 42").exitCode, 2);
}

TEST(CliSheet, RendersThePdfThroughThePrinterCode) {
    Cli cli;
    importSample(cli, 40);
    const ProgramRun pdf = cli.run("sheet --pdf out.pdf");
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    const std::vector<uint8_t> bytes = test::readBytes(cli.folder.file("out.pdf"));
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "%PDF");
    EXPECT_FALSE(std::filesystem::exists(cli.folder.file("out.pdf.part")));

    const std::string command = "pdftotext -layout '" + cli.folder.file("out.pdf").string() + "' -";
    if (FILE* text = popen(command.c_str(), "r")) {
        std::string read;
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, text)) > 0;) {
            read.append(buffer, n);
        }
        if (pclose(text) == 0) {
            EXPECT_NE(read.find("第41回 予想抽選数字一覧"), std::string::npos) << read;
        }
    }
    const ProgramRun unwritable = cli.run("sheet --pdf no-such-folder/out.pdf");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("no-such-folder/out.pdf"), std::string::npos) << unwritable.err;
}

TEST(CliHelp, IsJapaneseForTheProgramAndEachCommand) {
    Cli cli;
    const struct {
        const char* arguments;
        const char* text;
    } cases[] = {
        {"--help", "コマンド"},     {"import --help", "--replace"}, {"export --help", "標準出力"},
        {"stats --help", "--game"}, {"predict --help", "--target"}, {"backtest --help", "--from"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = cli.run(c.arguments);
        EXPECT_EQ(r.exitCode, 0) << c.arguments;
        EXPECT_NE(r.out.find("使い方"), std::string::npos) << c.arguments << ": " << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.arguments << ": " << r.out;
    }
    const ProgramRun wrong = cli.run("import");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("tevora-cli import --help"), std::string::npos) << wrong.err;
}

TEST(CliBacktest, CandidatesAreThoseOfPredictAndTheTableShowsTheJsonFigures) {
    Cli cli;
    importSample(cli, 80);
    const Bytes predictions = cli.bytes("TEVEXP.dat");
    const ProgramRun r = cli.run("backtest --json --from 20 --to 60");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no progress bar when standard error is no terminal";
    EXPECT_EQ(cli.bytes("TEVEXP.dat"), predictions);
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["from"], 20);
    EXPECT_EQ(j["to"], 60);
    ASSERT_EQ(j["targets"].size(), 41u);
    ASSERT_EQ(j["methods"].size(), 4u);

    const ProgramRun table = cli.run("backtest --from 20 --to 60");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    const char* const captions[] = {"N3 近似検索型（予想３－１）", "N4 近似検索型（予想４－１）",
                                    "N3 蓄積分析型（予想３－２）", "N4 蓄積分析型（予想４－２）"};
    for (std::size_t m = 0; m < 4; ++m) {
        const nlohmann::json& method = j["methods"][m];
        EXPECT_EQ(method["targets"], 41);
        ASSERT_EQ(method["columns"].size(), m % 2 == 0 ? 3u : 4u);
        const std::size_t at = table.out.find(std::string(captions[m]) + "  対象 41回\n");
        ASSERT_NE(at, std::string::npos) << captions[m] << "\n" << table.out;
        const std::size_t straight = table.out.find("ストレート", at);
        const std::string row =
            table.out.substr(straight, table.out.find('\n', straight) - straight);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.2f",
                      method["straight"]["expected"].get<double>());
        EXPECT_NE(row.find(" " + decimalText(method["straight"]["hits"].get<int>()) + " "),
                  std::string::npos)
            << row;
        EXPECT_NE(row.find(expected), std::string::npos) << row;
    }

    for (int target : {20, 45, 60}) {
        const ProgramRun predicted = cli.run("predict --json --target " + decimalText(target));
        ASSERT_EQ(predicted.exitCode, 0) << predicted.err;
        EXPECT_EQ(nlohmann::json::parse(predicted.out)["predictionSet"],
                  j["targets"][static_cast<std::size_t>(target - 20)]["predictionSet"])
            << "target " << target;
    }
}

TEST(CliBacktest, LiveRecordOfStoredPredictionsEqualsTheBacktestOfTheirDrawings) {
    Cli cli;
    importSample(cli, 80);
    // Predictions stored for registered drawings 70..75 are what the backtest predicts for them.
    for (int target = 70; target <= 75; ++target) {
        ASSERT_EQ(cli.run("predict --target " + decimalText(target)).exitCode, 0);
    }
    const ProgramRun live = cli.run("backtest --live --json");
    ASSERT_EQ(live.exitCode, 0) << live.err;
    const ProgramRun backtest = cli.run("backtest --json --from 70 --to 75");
    ASSERT_EQ(backtest.exitCode, 0) << backtest.err;
    nlohmann::json l = nlohmann::json::parse(live.out);
    const nlohmann::json b = nlohmann::json::parse(backtest.out);
    EXPECT_EQ(l["from"], 1);
    EXPECT_EQ(l["to"], 80);
    EXPECT_EQ(l["targets"], b["targets"]) << "only the drawings that count";
    EXPECT_EQ(l["methods"], b["methods"]);
    for (const nlohmann::json& method : b["methods"]) {
        for (const char* kind : {"straight", "box"}) {
            const nlohmann::json& money = method["money"][kind];
            EXPECT_EQ(money["stake"], 200 * money["tickets"].get<long long>());
            // Random tickets return 45 % of the stake: 90円 each.
            EXPECT_EQ(money["randomReturn"], 90 * money["tickets"].get<long long>());
            EXPECT_EQ(money["theoreticalReturn"].get<long long>() % 7500, 0) << method;
        }
    }
    const ProgramRun table = cli.run("backtest --live");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("数える回 6回"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("理論配当"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("抽選の前に保存された予想だけが正直な検証です"), std::string::npos);
}

TEST(CliBacktest, RefusesARangeOutsideTheHistory) {
    Cli cli;
    // A folder without a history has no drawing registered.
    const ProgramRun empty = cli.run("backtest");
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_EQ(empty.err, "バックテストには14回以上の抽選結果の登録が必要です。\n");
    importSample(cli, 30);
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"backtest --from 13", "開始抽選回は14から30の間で指定して下さい。"},
        {"backtest --to 31", "終了抽選回は14から30の間で指定して下さい。"},
        {"backtest --from 25 --to 20", "終了抽選回は25から30の間で指定して下さい。"},
        {"backtest --from x", "引数が正しくありません"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = cli.run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
}

}  // namespace
}  // namespace tevora
