#pragma once

#include <array>
#include <string>

#include "record/method_record.h"

namespace tevora {

// "0.11", "25.3", "1000 超" for values of 1000 or more.
std::string evidenceValueText(double value);

// 「偶然と比べた証拠の強さ 0.11（出発点 1、20 以上で偶然では説明しにくい。毎回見ても誤る確率は
// 5% 以下）：偶然と区別できません」
std::string evidenceLine(const Evidence& evidence);

// The same value, start and conclusion without what 20 means, for a place beside the line that
// says it: 「偶然と比べた証拠の強さ 0.02（出発点 246）：偶然と区別できません」
std::string evidenceShortLine(const Evidence& evidence);

// 「予想４－１ 0.52（ストレート 0.31、ボックス 1.02、桁 0.24）」 a line per method, and the
// threshold a single method needs.
std::string evidenceMethodsText(const Evidence& evidence);

// The measured contrast of the early drawings in one sentence; empty without a clear change.
std::string earlyPeriodText(const EarlyPeriod& early);

// Where the live record counts from, its own start rather than the backtest's early period:
// 「実績は、抽選の前に保存された最初の予想の回（第7046回）から数えます」.
std::string liveStartText(const Evidence& evidence);

// 「この範囲は初期の期間（第245回まで）を含みます」 when the report's range does; else empty.
std::string includesEarlyText(const RecordReport& report);

// Each method's p-values adjusted by Holm over every comparison of the table: straight, box and
// each column of the four methods with targets.
struct AdjustedPValues {
    double straight = 1.0;
    double box = 1.0;
    std::array<double, 4> column{1.0, 1.0, 1.0, 1.0};
};

struct TableAdjustment {
    int comparisons = 0;
    std::array<AdjustedPValues, 4> methods{};  // in the order of kContinuousOrder
};

TableAdjustment holmOfReport(const RecordReport& report);

// What the one-sided p-values and their adjustment mean, with the number of comparisons.
std::string pValueNote(int comparisons);

}  // namespace tevora
