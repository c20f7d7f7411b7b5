// tevora-cli backtest: how often each method would have hit, or has hit in the stored
// predictions, beside what chance gives, in hits and in yen at theoretical payouts.

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "analysis/analyses.h"
#include "cli/command.h"
#include "cli/table_text.h"
#include "json/json_text.h"
#include "json/record_json.h"
#include "prediction/backtest.h"
#include "prediction/prediction_runs.h"
#include "record/live_record.h"
#include "record/method_record.h"
#include "record/real_money.h"
#include "record/record_view.h"
#include "record/verdict.h"
#include "store/draw_calendar.h"
#include "store/history_report.h"
#include "store/numbers.h"

namespace tevora::cli {

namespace {

// Compares each prediction method's hits with what chance gives and prints the result as tables or
// JSON. The registered command binds its options to a shared struct; once the command line is
// parsed, its callback hands them to runBacktest. That function gets a report either by replaying
// past drawings or from the stored predictions, adds the real payouts of the same targets, and
// passes both to printReport or the JSON writer. Notices and the progress bar go to err, so out
// carries the result alone.
std::string percentText(double count, int targets) {
    return targets == 0 ? std::string("-") : formatted("%.3f%%", count / targets * 100.0);
}

// Below 0.0001 four decimals would show 0.0000, so small values switch to scientific form:
// 0.00001234 prints as 1.23e-05, while 0.0312 stays 0.0312.
std::string pValueText(double p) {
    return p < 0.0001 ? formatted("%.2e", p) : formatted("%.4f", p);
}

// The widths 12, 8 and five times 11 must match the heading that printReport writes before these
// rows. The same targets divides both the hits and the expected count, so the two rates compare
// directly: 3 hits in 2000 drawings give 0.150%.
void printRow(std::ostream& out, const std::string& name, int hits, double expected, int targets,
              double pValue, double holm) {
    out << padRight(name, 12) << padLeft(decimalText(hits), 8)
        << padLeft(percentText(hits, targets), 11) << padLeft(formatted("%.2f", expected), 11)
        << padLeft(percentText(expected, targets), 11) << padLeft(pValueText(pValue), 11)
        << padLeft(pValueText(holm), 11) << '\n';
}

// Its widths, 12, 8 and three times 16, repeat those of the theoretical payout heading in
// printReport; change both together.
void printMoneyRow(std::ostream& out, const std::string& name, const MoneyFigures& money) {
    out << padRight(name, 12) << padLeft(decimalText(money.tickets), 8)
        << padLeft(yenText(money.stake), 16) << padLeft(yenText(money.theoreticalReturn), 16)
        << padLeft(yenText(money.randomReturn), 16) << '\n';
}

// Here the random return is rounded by nearestEven and cast to whole yen before yenText, which
// printMoneyRow does not need to do. The extra last column counts the drawings whose payout is
// unknown.
void printRealMoneyRow(std::ostream& out, const std::string& name, const RealMoneyFigures& money) {
    out << padRight(name, 12) << padLeft(decimalText(money.tickets), 8)
        << padLeft(yenText(money.stake), 16) << padLeft(yenText(money.realReturn), 16)
        << padLeft(yenText(static_cast<long long>(nearestEven(money.randomReturn))), 16)
        << padLeft(decimalText(money.unknownDrawings), 10) << '\n';
}

void printReport(std::ostream& out, const RecordReport& report,
                 const std::array<RealMethodMoney, 4>& real, bool live) {
    out << evidenceLine(report.evidence) << '\n' << evidenceMethodsText(report.evidence) << '\n';
    // The stored predictions are introduced by where their counting starts, a backtest by its
    // early period. Either text may be empty, and then no line is written, not even a blank one.
    if (const std::string start =
            live ? liveStartText(report.evidence) : earlyPeriodText(report.early);
        !start.empty()) {
        out << start << '\n';
    }
    out << '\n';
    if (live) {
        out << "実績（予想ファイルに保存された予想）  第" << report.from << "回から第" << report.to
            << "回まで  数える回 " << report.targets.size() << "回\n"
            << laterAndUnknownText(report) << '\n';
    } else {
        out << "バックテスト  第" << report.from << "回から第" << report.to << "回まで"
            << skippedDrawingsText(report.skipped) << "\n";
    }
    // The label about the early period belongs to backtests only; with live the string is left
    // empty, so the condition fails and nothing is printed.
    if (const std::string label = live ? std::string() : includesEarlyText(report);
        !label.empty()) {
        out << label << '\n';
    }
    // Computed once for the whole report and not per method, because the correction depends on how
    // many comparisons the table makes. The same count is quoted in the note below the tables.
    const TableAdjustment holm = holmOfReport(report);
    for (const MethodRecord& r : report.methods) {
        const MethodSummary& m = r.summary;
        // The position of r in the vector selects its adjusted values. This works because r is a
        // reference into report.methods; looping over copies would make the pointer subtraction
        // meaningless.
        const AdjustedPValues& adjusted =
            holm.methods[static_cast<std::size_t>(&r - report.methods.data())];
        out << '\n' << runHeading(m.method) << "  対象 " << m.targets << "回\n";
        out << padRight("", 12) << padLeft("的中数", 8) << padLeft("的中率", 11)
            << padLeft("期待数", 11) << padLeft("期待率", 11) << padLeft("p値", 11)
            << padLeft("Holm補正", 11) << '\n';
        printRow(out, "ストレート", m.straightHits, m.expectedStraight, m.targets, m.straightPValue,
                 adjusted.straight);
        printRow(out, "ボックス", m.boxHits, m.expectedBox, m.targets, m.boxPValue, adjusted.box);
        // One row per digit of the winning number. The caption depends on the game, which is told
        // from the column count: 3 means N3, anything else is captioned as N4.
        for (int c = 0; c < m.columns; ++c) {
            const auto i = static_cast<std::size_t>(c);
            printRow(out, columnCaption(m.columns == 3 ? Game::N3 : Game::N4, c) + "の位",
                     m.columnHits[i], m.expectedColumn[i], m.targets, m.columnPValue[i],
                     adjusted.column[i]);
        }
        out << padRight("理論配当", 12) << padLeft("枚数", 8) << padLeft("購入額", 16)
            << padLeft("理論払戻額", 16) << padLeft("ランダム期待", 16) << '\n';
        printMoneyRow(out, "ストレート", r.money.straight);
        printMoneyRow(out, "ボックス", r.money.box);
        // Same index as for the adjusted values, so the real payouts must be in the order of
        // report.methods.
        const RealMethodMoney& realMoney =
            real[static_cast<std::size_t>(&r - report.methods.data())];
        out << padRight("実際の配当", 12) << padLeft("枚数", 8) << padLeft("購入額", 16)
            << padLeft("払戻額", 16) << padLeft("ランダム期待", 16) << padLeft("配当不明", 10)
            << '\n';
        printRealMoneyRow(out, "ストレート", realMoney.straight);
        printRealMoneyRow(out, "ボックス", realMoney.box);
    }
    out << "\n期待数・期待率: 同じ候補（同じ数の異なる組み合わせ）で、当選数字が無作為なら"
           "期待される的中数と率\n"
        << pValueNote(holm.comparisons) << "\n"
        << "理論配当による試算: 毎回すべての組み合わせを" << ticketPriceText()
        << "で買ったとき。払戻は売上の" << payoutPercentText()
        << "を当選確率で割った理論配当で、実際の配当（パリミュチュエル方式）とは異なります\n"
        << realMoneyNote() << "。配当不明: 配当が分からず数えなかった回の数\n";
    // This closing note is about predictions saved before the drawing, so a backtest, which makes
    // its predictions afterwards, does not print it.
    if (live) {
        out << "実績: 抽選の前に保存された予想だけが正直な検証です\n";
    }
}

// One line redrawn in place: "[#####-----] done/total".
void drawProgress(std::ostream& err, int done, int total) {
    constexpr int kWidth = 30;
    // Integer division rounds down, so the bar is full only at the end: 50 of 200 gives 50 * 30 /
    // 200 = 7 marks and 23 dashes. A total of 0 counts as full, which avoids dividing by zero.
    // done must not exceed total, or the dash count below would turn negative before its cast to
    // size_t.
    const int filled = total == 0 ? kWidth : done * kWidth / total;
    err << "\r予想中 [" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kWidth - filled), '-') << "] " << done << "/"
        << total;
    // The carriage return keeps redrawing one line; only the last step ends it, so that later
    // messages start on a line of their own.
    if (done == total) {
        err << '\n';
    }
    // Without a newline a buffered stream could hold the bar back, so each step is flushed.
    err.flush();
}

// Runs the command and returns its exit code. from and to stay empty when the user did not give
// them, and are passed on like that so that the record functions pick the range.
int runBacktest(AppState& state, std::optional<int> from, std::optional<int> to, bool json,
                bool live, bool progressBar, Output io) {
    RecordRunOptions options;
    // Only a backtest gets the callback, and only when the caller asks for a bar. The lambda
    // refers to the local io, so it must not be called after this function returns.
    if (progressBar && !live) {
        options.progress = [&io](int done, int total) { drawProgress(io.err, done, total); };
    }
    const RecordOutcome outcome = live ? runLiveRecord(state.dataFolder, from, to)
                                       : runRecordBacktest(state.dataFolder, from, to, options);
    // A notice ends the run before anything reaches out, so a failed JSON run leaves no partial
    // document. Past this point outcome.report is dereferenced without a test: an outcome with no
    // notice must carry a report.
    if (outcome.notice) {
        return tell(io.err, *outcome.notice);
    }
    // The real payouts are kept beside the history and may be missing: then every drawing's
    // payout is unknown.
    const HistoryReading history = readWholeHistory(state.dataFolder);
    const DrawFacts facts = readFactsOrNone(state.dataFolder);
    // Worked out from the report's own targets, so the real money covers the same drawings as the
    // hit counts.
    const std::array<RealMethodMoney, 4> real =
        realMoneyOfTargets(outcome.report->targets, history.records, facts);
    if (json) {
        writeRecordJson(io.out, *outcome.report, real, facts, live);
        io.out << '\n';
    } else {
        printReport(io.out, *outcome.report, real, live);
    }
    return kExitOk;
}

// Filled by CLI11 during parsing. The empty optionals tell "not given" apart from any number the
// user could type.
struct BacktestCommandOptions {
    std::optional<int> from;
    std::optional<int> to;
    bool json = false;
    bool live = false;
};

}  // namespace

// CLI11 keeps references to the option fields and writes to them during parsing, after this
// function has returned. The struct is therefore shared: the callback holds a copy of the pointer,
// and the registry holds the callback, which keeps the fields alive through parsing and the run.
void addBacktestCommand(CommandRegistry& commands) {
    auto options = std::make_shared<BacktestCommandOptions>();
    CLI::App& command = commands.add(
        "backtest", "予想方法ごとの過去の的中をランダムと比べます",
        "第 A 回から第 B 回までの各回 T について、T を表示して「連続予想」を押したときの\n"
        "四つの予想を T より前の回だけから作り（予想ファイルには保存しません）、T の当選数字と\n"
        "比べます。ストレート（組み合わせのどれかと一致）、ボックス（並びだけが違う。ストレートを\n"
        "除く）、桁ごとの的中（当選数字の桁が二つの候補のどちらか）の数と率を、同じ数の異なる\n"
        "組み合わせと候補でランダムに当たる期待数・率と並べ、ストレート・ボックス・桁それぞれの\n"
        "片側 p 値（ランダムで同じか多く当たる確率）と、表のすべての比較についての Holm 補正値を\n"
        "示します。p 値は前もって決めた範囲を一度だけ見るときに限って成り立ちます。\n"
        "最初の行は偶然と比べた証拠の強さです。毎回見ても、偶然だけで 20 以上になる確率は 5% 以下\n"
        "です。バックテストでは初期の期間（的中の記録から変わり目を探し、偶然では説明しにくいとき）"
        "\n"
        "の次の回から B までを数え、--live では保存された最初の予想の回から数えます。\n"
        "毎回すべての組み合わせをストレートとボックスで" +
            ticketPriceText() +
            "ずつ買ったときの購入額と、理論配当\n"
            "（売上の" +
            payoutPercentText() +
            "を当選確率で割った額。実際の配当とは異なります）による払戻額も示します。\n"
            "未登録・破損の回は対象にせず、読めない回として数えます。\n"
            "--live では、予想ファイルに保存された予想のうち当選数字が登録済みの回を\n"
            "同じように数えます。A の既定は初期の期間の次の回（それがなければ " +
            decimalText(kFirstSearchableTarget) +
            "、--live では 1）、\nB の既定は登録済みの最終回です。A "
            "が初期の期間に入る範囲にはその旨を"
            "示します。\n"
            "標準エラーが端末なら進み具合を示します。\n"
            "JSON: {\"evidence\": {\"value\", \"threshold\", \"start\", \"streams\": "
            "[{\"method\", \"kind\", \"value\"}]},\n"
            "       \"honest\"（証拠に数えた回の数）, \"earlyPeriod\": {\"until\", "
            "\"rateBefore\", \"rateAfter\", \"pValue\"}（見つからないときと --live では null）,\n"
            "       \"includesEarly\", \"comparisons\", \"from\", \"to\", \"methods\": "
            "[{\"method\", \"targets\", \"straight\", \"box\", \"columns\",\n"
            "       \"money\"}], \"targets\": [{\"target\", \"predictionSet\"}]}（的中は "
            "{\"hits\", \"rate\", \"expected\", \"randomRate\",\n"
            "       \"pValue\", \"holmPValue\"}、money は {\"straight\", \"box\"} ごとに "
            "{\"tickets\", \"stake\", \"theoreticalReturn\",\n"
            "       \"randomReturn\"}、円）。読めない回があれば \"skipped\" にその数\n",
        [options](Invocation& run) {
            // The progress bar is tied to err being a terminal, so redirected error output is not
            // filled with redrawn lines.
            return runBacktest(run.state, options->from, options->to, options->json, options->live,
                               run.errIsTerminal, run.io);
        });
    command.add_option("--from", options->from, "最初の抽選回数 A")->type_name("A");
    command.add_option("--to", options->to, "最後の抽選回数 B")->type_name("B");
    command.add_flag("--json", options->json, "結果を JSON で出力します");
    command.add_flag("--live", options->live, "保存された予想の実績を示します");
}

}  // namespace tevora::cli
