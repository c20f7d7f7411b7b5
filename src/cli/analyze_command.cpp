// tevora-cli analyze: the figures of the analysis window, each beside what chance alone gives.

#include "cli/analyze_command.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "analysis/analyses.h"
#include "cli/table_text.h"
#include "store/numbers.h"

namespace tevora::cli {

namespace {

using nlohmann::json;

struct AnalyzeOptions {
    std::string game;
    std::optional<int> from;
    std::optional<int> to;
    bool json = false;
};

json optionalJson(const std::optional<double>& value) {
    return value ? json(*value) : json(nullptr);
}

json optionalJson(const std::optional<int>& value) {
    return value ? json(*value) : json(nullptr);
}

void putChance(json& row, const Chance& chance) {
    row["expected"] = chance.expected;
    row["low"] = chance.band.low;
    row["high"] = chance.band.high;
}

json analysisJson(const Analysis& a) {
    const int columns = gameColumns(a.game);
    json object;
    object["game"] = a.game == Game::N3 ? "n3" : "n4";
    object["from"] = a.from;
    object["to"] = a.to;
    object["drawings"] = a.drawings;
    object["skipped"] = a.skipped;

    json frequency = json::array();
    json gaps = json::array();
    for (int c = 0; c < columns; ++c) {
        for (int d = 0; d < 10; ++d) {
            json row{{"column", columnKey(a.game, c)},
                     {"digit", d},
                     {"count", a.frequency.counts[c][d]}};
            putChance(row, a.frequency.perColumn);
            frequency.push_back(row);

            const DigitGap& g = a.gaps.digits[c][d];
            gaps.push_back(json{{"column", columnKey(a.game, c)},
                                {"digit", d},
                                {"current", g.current},
                                {"mean", optionalJson(g.mean)},
                                {"longest", optionalJson(g.longest)},
                                {"pAtLeastCurrent", g.pAtLeastCurrent}});
        }
    }
    object["frequency"] = frequency;
    object["gaps"] = gaps;

    json sums = json::array();
    for (const SumRow& s : a.sums) {
        json row{{"sum", s.sum}, {"count", s.count}};
        putChance(row, s.chance);
        sums.push_back(row);
    }
    object["sums"] = sums;

    json sameColumn = json::array();
    for (int c = 0; c < columns; ++c) {
        sameColumn.push_back(json{{"column", columnKey(a.game, c)},
                                  {"count", a.repeats.sameColumn[c]},
                                  {"expected", a.repeats.sameColumnChance.expected}});
    }
    object["repeats"] = json{{"sameColumn", sameColumn},
                             {"anyDigit", json{{"count", a.repeats.anyDigit},
                                               {"expected", a.repeats.anyDigitChance.expected}}}};

    json shapes = json::array();
    for (const ShapeRow& s : a.shapes) {
        shapes.push_back(json{
            {"shape", shapeKey(s.shape)}, {"count", s.count}, {"expected", s.chance.expected}});
    }
    object["shapes"] = shapes;
    return object;
}

std::string bandText(const Band& band) {
    return decimalText(band.low) + "〜" + decimalText(band.high);
}

std::string expectedText(double value) {
    return formatted("%.2f", value);
}

// One line of a table: the first cell on the left, the others right-aligned.
void tableLine(std::ostream& out, std::initializer_list<std::string> cells) {
    bool first = true;
    for (const std::string& cell : cells) {
        out << (first ? padRight(cell, 14) : padLeft(cell, 10));
        first = false;
    }
    out << '\n';
}

void printTables(std::ostream& out, const Analysis& a) {
    const int columns = gameColumns(a.game);
    out << gameCaption(a.game) << "  第" << a.from << "回から第" << a.to << "回までの分析（"
        << a.drawings << "回";
    if (a.skipped > 0) {
        out << "、読めない " << a.skipped << "回を除く";
    }
    out << "）\n"
        << "期待値と範囲は、公正な抽選で出る数と、その中央の 95%（外れるのは上下 2.5% "
           "ずつ）です。\n"
        << "\n■ 出現回数（桁ごとの期待値 " << expectedText(a.frequency.perColumn.expected)
        << "、範囲 " << bandText(a.frequency.perColumn.band) << "；全桁の期待値 "
        << expectedText(a.frequency.together.expected) << "、範囲 "
        << bandText(a.frequency.together.band) << "）\n";
    out << padRight("", 6);
    for (int d = 0; d < 10; ++d) {
        out << padLeft(decimalText(d), 7);
    }
    out << '\n';
    for (int c = 0; c <= columns; ++c) {
        const bool all = c == columns;
        out << padRight(all ? "全桁" : columnCaption(a.game, c), 6);
        for (int d = 0; d < 10; ++d) {
            out << padLeft(decimalText(all ? a.frequency.allColumns[d] : a.frequency.counts[c][d]),
                           7);
        }
        out << '\n';
    }

    out << "\n■ 出現間隔（今の間隔の期待値 " << expectedText(a.gaps.current.expected) << "、範囲 "
        << bandText(a.gaps.current.band)
        << "。どれだけ間隔が空いても、次の回に出る確率は 1/10 のままです）\n";
    tableLine(out, {"桁・数字", "今の間隔", "平均", "最長", "その確率"});
    for (int c = 0; c < columns; ++c) {
        for (int d = 0; d < 10; ++d) {
            const DigitGap& g = a.gaps.digits[c][d];
            tableLine(out, {columnCaption(a.game, c) + " " + decimalText(d), decimalText(g.current),
                            g.mean ? expectedText(*g.mean) : "－",
                            g.longest ? decimalText(*g.longest) : "－",
                            formatted("%.4f", g.pAtLeastCurrent)});
        }
    }

    out << "\n■ 合計値\n";
    tableLine(out, {"合計", "回数", "期待値", "範囲"});
    for (const SumRow& s : a.sums) {
        tableLine(out, {decimalText(s.sum), decimalText(s.count), expectedText(s.chance.expected),
                        bandText(s.chance.band)});
    }

    out << "\n■ 引っ張り（前の回と続けて読めた " << a.repeats.pairs << "回）\n";
    tableLine(out, {"", "回数", "期待値", "範囲"});
    for (int c = 0; c < columns; ++c) {
        tableLine(out, {columnCaption(a.game, c) + "が同じ", decimalText(a.repeats.sameColumn[c]),
                        expectedText(a.repeats.sameColumnChance.expected),
                        bandText(a.repeats.sameColumnChance.band)});
    }
    tableLine(out, {"どれかの数字", decimalText(a.repeats.anyDigit),
                    expectedText(a.repeats.anyDigitChance.expected),
                    bandText(a.repeats.anyDigitChance.band)});

    out << "\n■ 形\n";
    tableLine(out, {"形", "回数", "期待値", "範囲"});
    for (const ShapeRow& s : a.shapes) {
        tableLine(out, {shapeCaption(s.shape), decimalText(s.count),
                        expectedText(s.chance.expected), bandText(s.chance.band)});
    }
}

int runAnalyze(AppState& state, const AnalyzeOptions& options, Output io) {
    if (options.game != "n3" && options.game != "n4") {
        io.err << "--game には n3 か n4 を指定して下さい。\n";
        return kExitRefused;
    }
    const Game game = options.game == "n4" ? Game::N4 : Game::N3;
    const DrawingsOutcome read =
        readDrawings(state.dataFolder, game, RangeChoice{options.from, options.to, std::nullopt});
    if (!read.drawings) {
        io.err << (read.notice ? read.notice->text : std::string()) << '\n';
        return read.fileFailure ? kExitFileFailure : kExitRefused;
    }
    const Analysis analysis = analyse(*read.drawings);
    if (options.json) {
        io.out << analysisJson(analysis).dump() << '\n';
    } else {
        printTables(io.out, analysis);
    }
    return kExitOk;
}

}  // namespace

AddedCommand addAnalyzeCommand(CLI::App& app) {
    auto options = std::make_shared<AnalyzeOptions>();
    CLI::App* command =
        app.add_subcommand("analyze", "出現回数・間隔・合計値・引っ張り・形を偶然と比べます");
    command->group("コマンド");
    command->get_help_ptr()->group("オプション");
    command->footer(
        "分析画面と同じ数字を、公正な抽選での期待値と 95% の範囲（その外に出るのは上下 2.5% "
        "ずつ）\nとともに示します。範囲の既定は第 1 回から登録済みの最終回までです。"
        "読めない回（未登録・破損）は\n数えずに skipped に数えます。\n"
        "JSON: {\"game\", \"from\", \"to\", \"drawings\", \"skipped\",\n"
        "       \"frequency\": [{\"column\", \"digit\", \"count\", \"expected\", \"low\", "
        "\"high\"}],\n"
        "       \"gaps\": [{\"column\", \"digit\", \"current\", \"mean\", \"longest\", "
        "\"pAtLeastCurrent\"}],\n"
        "       \"sums\": [{\"sum\", \"count\", \"expected\", \"low\", \"high\"}],\n"
        "       \"repeats\": {\"sameColumn\": [{\"column\", \"count\", \"expected\"}], "
        "\"anyDigit\": {\"count\", \"expected\"}},\n"
        "       \"shapes\": [{\"shape\", \"count\", \"expected\"}]}\n"
        "（桁は \"1000\" \"100\" \"10\" \"1\"、間隔が一つもない数字の mean と longest は null）\n");
    command->add_option("--game", options->game, "ゲーム: n3 または n4")
        ->required()
        ->type_name("GAME");
    command->add_option("--from", options->from, "分析範囲の最初の抽選回数")->type_name("A");
    command->add_option("--to", options->to, "分析範囲の最後の抽選回数")->type_name("B");
    command->add_flag("--json", options->json, "結果を JSON で出力します");
    return AddedCommand{
        command, [options](AppState& state, Output io) { return runAnalyze(state, *options, io); }};
}

}  // namespace tevora::cli
