// tevora-cli stats: the statistics window's tallies over a range of drawings.

#include <memory>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "json/json_text.h"
#include "json/stats_json.h"
#include "statistics/range_tally.h"
#include "store/numbers.h"

namespace tevora::cli {

namespace {

// Tallies digits and their odd/even and small/large changes over a range of drawings, and prints
// them as aligned grids or as JSON. runStats refuses an unknown game, leaves the range check and
// the counting to rangeTally, and returns on its notice before writing any result. JSON is built
// from the numeric counts, while the text form prints ready-made cell strings, right-aligned to a
// common width.
std::string padded(const std::string& text, int width) {
    // The subtraction is signed on purpose: 8 bytes in a width of 6 give -2 and no padding, where
    // an unsigned result would wrap to a huge fill. Longer text is not cut.
    const int fill = width - static_cast<int>(text.size());
    return std::string(fill > 0 ? static_cast<std::size_t>(fill) : 0, ' ') + text;
}

// The two grids of the statistics window, as the window's cells show them.
void printCells(std::ostream& out, const StatisticsCells& cells) {
    constexpr int kWidth = 6;
    static const char* const kColumns[] = {"千  ", "百  ", "十  ", "一  "};
    out << "桁別出現回数\n    ";
    for (int d = 0; d < 10; ++d) {
        out << padded(decimalText(d), kWidth);
    }
    out << '\n';
    // Rows run from the highest place down, so index 0 is the thousands. There are four row names,
    // so digits must not hold more than four rows.
    for (std::size_t c = 0; c < cells.digits.size(); ++c) {
        out << kColumns[c];
        for (const std::string& cell : cells.digits[c]) {
            out << padded(cell, kWidth);
        }
        out << '\n';
    }
    out << "合計";
    for (const std::string& cell : cells.totals) {
        out << padded(cell, kWidth);
    }
    out << "\n\n種類別出現回数\n前回  今回  ";
    // These headings carry their own spaces because padded counts bytes: 千 takes 3 bytes in UTF-8
    // but 2 terminal columns, so padded would add 3 spaces where 4 are needed.
    for (const char* column : {"    千", "    百", "    十", "    一"}) {
        out << column;
    }
    out << '\n';
    static const char* const kOddEven[] = {"偶数  偶数  ", "偶数  奇数  ", "奇数  偶数  ",
                                           "奇数  奇数  "};
    static const char* const kSmallLarge[] = {"小数  小数  ", "小数  大数  ", "大数  小数  ",
                                              "大数  大数  "};
    // The place is the first index and the kind of change the second, so each printed row walks
    // across the places. Row k = 2 is odd in the previous drawing and even in the present one.
    for (std::size_t k = 0; k < 4; ++k) {
        out << kOddEven[k];
        for (std::size_t c = 0; c < cells.oddEven.size(); ++c) {
            out << padded(cells.oddEven[c][k], kWidth);
        }
        out << '\n';
    }
    for (std::size_t k = 0; k < 4; ++k) {
        out << kSmallLarge[k];
        for (std::size_t c = 0; c < cells.smallLarge.size(); ++c) {
            out << padded(cells.smallLarge[c][k], kWidth);
        }
        out << '\n';
    }
}

struct StatsOptions {
    std::string game;
    // Both bounds stay as typed, since rangeTally takes them as text.
    std::string from;
    std::string to;
    bool json = false;
};

int runStats(AppState& state, const StatsOptions& options, Output io) {
    if (options.game != "n3" && options.game != "n4") {
        io.err << "--game には n3 か n4 を指定して下さい。\n";
        return kExitRefused;
    }
    const Game game = options.game == "n4" ? Game::N4 : Game::N3;
    // A missing drawing would read as 000 / 0000 and a damaged one as what it happens to hold.
    const TallyOutcome tally = rangeTally(state, game, options.from, options.to, RangeChecks::Apply,
                                          UnreadableDrawings::Skip);
    // Must come before counts and cells are dereferenced below.
    if (tally.notice) {
        return tell(io.err, *tally.notice);
    }
    const RangeCounts& counts = *tally.counts;
    if (options.json) {
        io.out << jsonText(statsJson(game, counts, tally.skipped)) << '\n';
        return kExitOk;
    }
    io.out << tallyHeading(tally, options.from, options.to) << "\n\n";
    printCells(io.out, *tally.cells);
    return kExitOk;
}

}  // namespace

void addStatsCommand(CommandRegistry& commands) {
    auto options = std::make_shared<StatsOptions>();
    CLI::App& command = commands.add(
        "stats", "統計画面の集計をします",
        "範囲内の桁別出現回数と、偶数奇数・小数大数の変化の回数を、統計画面の「Ｎ４集計」\n"
        "「Ｎ３集計」と同じ処理で数えます。範囲の確認も同じで、誤りは標準エラーに出して\n"
        "終了コード 2 で終わります。読めない回（未登録・破損）は数えず（その回をはさむ変化も\n"
        "数えません）、その数を見出しと skipped に示します。\n"
        "JSON: {\"digitCounts\": [[0〜9 の回数] 上の桁から], \"totals\": [10], "
        "\"oddEvenChanges\": [[4] 桁ごと],\n"
        "       \"smallLargeChanges\": [[4] 桁ごと], \"skipped\"}（変化は 前回→今回 の "
        "偶偶・偶奇・奇偶・奇奇、小小・小大・大小・大大）\n",
        [options](Invocation& run) { return runStats(run.state, *options, run.io); });
    // This covers only a missing option; runStats checks the value itself.
    command.add_option("--game", options->game, "ゲーム: n3 または n4")
        ->required()
        ->type_name("GAME");
    command.add_option("--from", options->from, "集計範囲の最初の抽選回数")->type_name("A");
    command.add_option("--to", options->to, "集計範囲の最後の抽選回数")->type_name("B");
    command.add_flag("--json", options->json, "結果を JSON で出力します");
}

}  // namespace tevora::cli
