// tevora-cli analyze: the figures of the analysis window, each beside what chance alone gives.

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/analyses.h"
#include "analysis/analysis_view.h"
#include "cli/command.h"
#include "cli/table_text.h"
#include "json/analysis_json.h"
#include "json/json_text.h"
#include "store/draw_calendar.h"
#include "store/numbers.h"

namespace tevora::cli {

namespace {

// Filled by the command line parser before runAnalyze reads it; from and to stay empty when their
// options are not given.
struct AnalyzeOptions {
    std::string game;
    std::optional<int> from;
    std::optional<int> to;
    bool json = false;
};

// Each tab of the analysis window as a table: the same rows, the same texts.
void printTables(std::ostream& out, const Analysis& a) {
    out << rangeSummary(a) << "\n"
        << "期待値と範囲は、公正な抽選で出る数と、その中央の 95% 以上（上下に外れる確率は"
           "それぞれ 2.5% 以下）です。\n過去の数字は、次の回の確率を変えません。\n";
    for (AnalysisTab tab : kAnalysisTabs) {
        out << "\n■ " << tabCaption(tab) << "\n";
        if (const std::string exact = rangeNote(a, tab); !exact.empty()) {
            out << exact << "\n";
        }
        // Only this tab gets an extra paragraph, with the expected current gap and its band, which
        // hold for the tab as a whole.
        if (tab == AnalysisTab::Gaps) {
            out << "今の間隔の期待値 " << formatted("%.2f", a.gaps.current.expected) << "、範囲 "
                << a.gaps.current.band.low << "〜" << a.gaps.current.band.high << "。"
                << gapChanceNote()
                << "どれだけ間隔が空いても、次の回に出る確率は 1/10 のままです。\n";
        }
        const AnalysisTable table = analysisTable(a, tab);
        // Each column is as wide as its widest text, header included: a header of width 4 over
        // cells of 2 and 6 gives 6. All rows must therefore be seen before the first line is
        // written.
        std::vector<int> widths;
        for (const std::string& header : table.headers) {
            widths.push_back(displayWidth(header));
        }
        for (const auto& row : table.rows) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                // widths has one entry per header, so a row must not hold more cells than there
                // are headers.
                widths[c] = std::max(widths[c], displayWidth(row[c].text));
            }
        }
        for (std::size_t c = 0; c < table.headers.size(); ++c) {
            // The first column is aligned left as the row's label, the others right after a gap of
            // two spaces, so that digits line up. The rows below repeat the same rule.
            out << (c == 0 ? padRight(table.headers[c], widths[c])
                           : "  " + padLeft(table.headers[c], widths[c]));
        }
        out << '\n';
        for (const auto& row : table.rows) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                out << (c == 0 ? padRight(row[c].text, widths[c])
                               : "  " + padLeft(row[c].text, widths[c]));
            }
            out << '\n';
        }
    }
}

int runAnalyze(AppState& state, const AnalyzeOptions& options, Output io) {
    // Checked here and not by the parser, so a wrong game gives this message and kExitRefused.
    // Past this point anything other than "n4" can only be "n3".
    if (options.game != "n3" && options.game != "n4") {
        io.err << "--game には n3 か n4 を指定して下さい。\n";
        return kExitRefused;
    }
    const Game game = options.game == "n4" ? Game::N4 : Game::N3;
    const DrawingsOutcome read =
        readDrawings(state.dataFolder, game, RangeChoice{options.from, options.to, std::nullopt});
    // Without drawings nothing goes to io.out: the notice, if there is one, goes to io.err, and
    // the exit code tells a file failure from a refused request.
    if (!read.drawings) {
        if (read.notice) {
            tell(io.err, *read.notice);
        }
        return read.fileFailure ? kExitFileFailure : kExitRefused;
    }
    const Analysis analysis = analyse(*read.drawings);
    if (options.json) {
        // The facts are read only for JSON; the tables are printed from the analysis alone.
        io.out << jsonText(analysisJson(analysis, readFactsOrNone(state.dataFolder))) << '\n';
    } else {
        printTables(io.out, analysis);
    }
    return kExitOk;
}

}  // namespace

void addAnalyzeCommand(CommandRegistry& commands) {
    // Shared because the parser writes into these fields after this function has returned. The
    // copy captured by the callback keeps them alive; capturing a reference to the local pointer
    // instead would leave it dangling.
    auto options = std::make_shared<AnalyzeOptions>();
    CLI::App& command = commands.add(
        "analyze", "出現回数・間隔・合計値・引っ張り・形を偶然と比べます",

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
        "（桁は \"1000\" \"100\" \"10\" \"1\"、間隔が一つもない数字の mean と longest は null）\n",
        [options](Invocation& run) { return runAnalyze(run.state, *options, run.io); });
    // A missing --game is rejected while parsing, before runAnalyze is called; its value is
    // checked only there.
    command.add_option("--game", options->game, "ゲーム: n3 または n4")
        ->required()
        ->type_name("GAME");
    command.add_option("--from", options->from, "分析範囲の最初の抽選回数")->type_name("A");
    command.add_option("--to", options->to, "分析範囲の最後の抽選回数")->type_name("B");
    command.add_flag("--json", options->json, "結果を JSON で出力します");
}

}  // namespace tevora::cli
