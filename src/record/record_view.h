#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "record/live_record.h"
#include "record/method_record.h"
#include "record/real_money.h"

namespace tevora {

// The cells of a table the record window shows and prints, as texts.
struct RecordTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// Per method: straight, box (without straight) and each column; targets, hits, expectation,
// their ratio, the one-sided p-value and its Holm adjustment over the table.
RecordTable hitTable(const RecordReport& report);

// Per method, every combination bought as straight and as box: tickets, stake, theoretical
// return, its share of the stake, and what random tickets return.
RecordTable moneyTable(const RecordReport& report);

// The odds of each method's candidates for the next drawing.
RecordTable oddsTable(const NextTargetOdds& odds);

// "（読めない 11回を除く）" for the missing or damaged drawings of a range; empty without any.
std::string skippedDrawingsText(int skipped);

std::string expectationText(double expected);      // "8.00"
std::string pValueText(double p);                  // "0.0006", "1.23e-05" below 0.0001
std::string ratioText(int hits, double expected);  // "0.59", "-" without an expectation

inline constexpr int kDefaultRecordTargets = 1000;
inline constexpr std::array<HitKind, 3> kHitKinds = {HitKind::Straight, HitKind::Box,
                                                     HitKind::Columns};

// The chart of every method (in the order of kContinuousOrder) and kind (of kHitKinds).
using ExcessCharts = std::array<std::array<std::vector<ExcessPoint>, 3>, 4>;

// What the record window shows, from one reading of the files: the backtest of from..to
// (default: the last 1000 drawings, after the early period) with its charts, the live record of
// every stored prediction and the odds of the next drawing's candidates. Without a backtest
// (refused or cancelled) the charts are empty.
struct RecordView {
    RecordOutcome backtest;
    ExcessCharts charts;
    RecordReport live;
    NextTargetOdds next;
    // At the real payouts kept beside the history, of the backtest and of the live record.
    std::array<RealMethodMoney, 4> realMoney{};
    std::array<RealMethodMoney, 4> liveRealMoney{};
    std::string rangeDates;  // of the backtest, "" when unknown
};

RecordView recordView(const std::filesystem::path& folder, std::optional<int> from,
                      std::optional<int> to, const RecordRunOptions& options = {});

// The live record's stored predictions that it does not count, by reason: "後から保存 3回、保存時期
// 不明 2回は数えません（…）"; "" when there are none.
std::string laterAndUnknownText(const RecordReport& report);

// How often, under fair drawings, a chart's line touches its band's edge some evening when it is
// looked at every evening, its range moving with each drawing: straight, box and columns, as
// tevora_chart_looks measures them (4000 runs, the twelve charts).
inline constexpr const char* kChartNightlyTouches200 =
    "ストレート 2〜9%、ボックス 19〜25%、桁 41〜46%";
inline constexpr const char* kChartNightlyTouches1000 =
    "ストレート 6〜27%、ボックス 59〜70%、桁 91〜95%";

// What the record chart's line and band mean, for every place that draws it: a band for one
// look at a range chosen in advance.
std::string excessChartNote();

}  // namespace tevora
