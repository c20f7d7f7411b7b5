/*
 * Gathers what the record window and its printed page show, and turns the figures into table cells
 * and sentences. recordView reads the input files once and derives the backtest, its charts, the
 * live record, the money at real payouts and the next drawing's odds from that one reading, so
 * they agree with each other. The table functions then format a report row by row without reading
 * files, which lets the window and the page build the same tables from one stored view.
 */
#include "record/record_view.h"

#include <algorithm>

#include "record/verdict.h"
#include "store/draw_calendar.h"
#include "store/numbers.h"

namespace tevora {

namespace {

const char* columnName(int columns, int column) {
    static const char* const kNames[] = {"千の位", "百の位", "十の位", "一の位"};
    // Three columns have no thousands place, so the index moves up by one: column 0 is 百の位 of 3
    // but 千の位 of 4. column must be below columns, and columns 3 or 4.
    return kNames[column + (columns == 3 ? 1 : 0)];
}

std::string shareText(long long part, long long whole) {
    // Without a stake there is no share, and the division is skipped. A part of 450 in a whole of
    // 1000 gives "45.0%".
    return whole == 0 ? std::string("-")
                      : formatted("%.1f%%",
                                  static_cast<double>(part) * 100.0 / static_cast<double>(whole));
}

}  // namespace

std::string skippedDrawingsText(int skipped) {
    return skipped > 0 ? "（読めない " + decimalText(skipped) + "回を除く）" : std::string();
}

std::string expectationText(double expected) {
    return formatted("%.2f", expected);
}

std::string pValueText(double p) {
    // Four decimals would print 0.00004 as "0.0000", so smaller values change to the exponent
    // form; exactly 0.0001 keeps the plain one.
    return p < 0.0001 ? formatted("%.2e", p) : formatted("%.4f", p);
}

std::string ratioText(int hits, double expected) {
    return expected <= 0.0 ? std::string("-") : formatted("%.2f", hits / expected);
}

RecordTable hitTable(const RecordReport& report) {
    RecordTable table;
    table.header = {"予想方法",        "種類",        "対象回数", "的中数", "期待数",
                    "比（的中÷期待）", "p値（片側）", "Holm 補正"};
    // Holm's adjustment depends on how many p-values are judged together, so it is worked out once
    // over the whole report and not row by row.
    const TableAdjustment holm = holmOfReport(report);
    for (const MethodRecord& r : report.methods) {
        const MethodSummary& m = r.summary;
        // The index is the distance of r from the start of report.methods, so r must stay a
        // reference into that vector; with a copy the subtraction would be meaningless.
        const AdjustedPValues& adjusted =
            holm.methods[static_cast<std::size_t>(&r - report.methods.data())];
        auto row = [&](std::string kind, int hits, double expected, double p, double holmP) {
            table.rows.push_back({runHeading(m.method), std::move(kind), decimalText(m.targets),
                                  decimalText(hits), expectationText(expected),
                                  ratioText(hits, expected), pValueText(p), pValueText(holmP)});
        };
        row("ストレート", m.straightHits, m.expectedStraight, m.straightPValue, adjusted.straight);
        row("ボックス（ストレートを除く）", m.boxHits, m.expectedBox, m.boxPValue, adjusted.box);
        // A method with 4 columns fills 6 rows in total, one with 3 columns 5.
        for (int c = 0; c < m.columns; ++c) {
            const auto i = static_cast<std::size_t>(c);
            row(columnName(m.columns, c), m.columnHits[i], m.expectedColumn[i], m.columnPValue[i],
                adjusted.column[i]);
        }
    }
    return table;
}

RecordTable moneyTable(const RecordReport& report) {
    RecordTable table;
    table.header = {
        "予想方法", "買い方", "枚数", "購入額", "理論払戻額", "払戻率", "ランダムの期待払戻額"};
    for (const MethodRecord& r : report.methods) {
        auto row = [&](const char* kind, const MoneyFigures& money) {
            table.rows.push_back({runHeading(r.summary.method), kind, decimalText(money.tickets),
                                  yenText(money.stake), yenText(money.theoreticalReturn),
                                  shareText(money.theoreticalReturn, money.stake),
                                  yenText(money.randomReturn)});
        };
        row("ストレート", r.money.straight);
        row("ボックス", r.money.box);
    }
    return table;
}

RecordTable oddsTable(const NextTargetOdds& odds) {
    RecordTable table;
    table.header = {"予想方法", "組み合わせ", "ストレートで当たる確率", "ボックスで当たる確率",
                    ticketPriceText() + "の期待払戻額"};
    // odds.methods is read with the index of kContinuousOrder, so both must keep the same order.
    for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
        const std::string caption = runHeading(kContinuousOrder[m]);
        // A method without a stored prediction keeps its row, filled to the full five cells.
        if (!odds.methods[m]) {
            table.rows.push_back({caption, "予想が保存されていません", "-", "-", "-"});
            continue;
        }
        // The last cell is the same constant for each method: the choice of candidates changes the
        // chance of winning, not the average return of a ticket.
        const CandidateOdds& o = *odds.methods[m];
        table.rows.push_back({caption, decimalText(o.straightTickets) + "通り",
                              chanceText(o.straightNumbers, o.numbers),
                              chanceText(o.boxNumbers, o.numbers),
                              yenText(kAverageReturnPerTicket)});
    }
    return table;
}

RecordView recordView(const std::filesystem::path& folder, std::optional<int> from,
                      std::optional<int> to, const RecordRunOptions& options) {
    RecordView view;
    const RecordInputs inputs = readRecordInputs(folder);
    // With unreadable inputs nothing can be counted: the view carries the notice and the kind of
    // failure, and the rest stays as constructed.
    if (inputs.notice) {
        view.backtest.notice = inputs.notice;
        view.backtest.fileFailure = inputs.fileFailure;
        return view;
    }
    const int last = static_cast<int>(inputs.history.size());
    view.backtest = recordBacktest(inputs.history, from, to, options, kDefaultRecordTargets);
    // A refused or cancelled backtest has no report, and its charts, real money and dates stay
    // empty. The live record and the odds below do not depend on it and are still computed.
    if (view.backtest.report) {
        for (std::size_t m = 0; m < kContinuousOrder.size(); ++m) {
            for (std::size_t k = 0; k < kHitKinds.size(); ++k) {
                view.charts[m][k] = excessSeries(kHitKinds[k], view.backtest.report->targets,
                                                 view.backtest.report->comparisons[m]);
            }
        }
    }
    // The live record spans the whole history, from drawing 1 to the last one, whatever range the
    // backtest was given.
    view.live = liveRecord(inputs.history, inputs.predictions, inputs.timings, 1, last);
    const DrawFacts facts = readFactsOrNone(folder);
    if (view.backtest.report) {
        view.realMoney = realMoneyOfTargets(view.backtest.report->targets, inputs.history, facts);
        view.rangeDates =
            rangeDatesText(facts, view.backtest.report->from, view.backtest.report->to);
    }
    view.liveRealMoney = realMoneyOfTargets(view.live.targets, inputs.history, facts);
    view.next = nextTargetOdds(inputs.history, inputs.predictions);
    return view;
}

std::string laterAndUnknownText(const RecordReport& report) {
    if (report.later == 0 && report.unknown == 0) {
        return {};
    }
    std::string text;
    if (report.later > 0) {
        text = "後から保存 " + decimalText(report.later) + "回";
    }
    if (report.unknown > 0) {
        // The separator is added only after a first part: with later 0 and unknown 2 the text
        // starts directly with "保存時期不明 2回".
        text += (text.empty() ? "" : "、") + std::string("保存時期不明 ") +
                decimalText(report.unknown) + "回";
    }
    return text + "は数えません（抽選の前に保存されたと分かる予想だけを数えます）";
}

std::string excessChartNote() {
    return "線: 表の範囲の最初の回からの、的中数の合計から偶然で期待される数の合計を引いた差。"
           "帯の上の縁: 範囲の最初の回から数えて、そこまで当たればこの種類の証拠の強さが 20 を"
           "超える数。この帯は、前もって決めた範囲を一度だけ見るためのものです。偶然だけなら、"
           "そのとき線が道のりのどこかで上の縁に触れる確率は 5% 以下です。範囲の始まりは新しい"
           "回とともに動くので、毎晩見るとずっと多く触れます（公正な抽選で 200 晩なら " +
           std::string(kChartNightlyTouches200) + "、1000 晩なら " + kChartNightlyTouches1000 +
           "）。12 のグラフのどれかが触れることも、偶然でよく起こります。毎晩見てもよい判定は"
           "、いちばん上の証拠の強さです。";
}

}  // namespace tevora
