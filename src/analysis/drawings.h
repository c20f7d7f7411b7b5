#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "store/column_code.h"
#include "store/draw_record.h"
#include "store/notice.h"

namespace tevora {

// The columns of a game are its digits; the older name stays for the analysis code.
constexpr int gameColumns(Game game) {
    return digitCount(game);
}

using DrawnDigits = std::array<int8_t, 4>;  // highest place first; N3 uses the first three

// The drawings of one game that an analysis counts: the whole ones of the range, in order.
struct AnalysisDrawings {
    Game game = Game::N4;
    int from = 0;
    int to = 0;
    std::vector<DrawnDigits> digits;
    std::vector<int> drawNos;  // of each entry of digits
    int skipped = 0;           // missing or damaged drawings of from..to, never counted

    int columns() const { return gameColumns(game); }
};

// The drawings from..to of records (records[0] is drawing 1, from..to within it). A missing or
// damaged record is skipped: its zero or broken digits are never read as a drawing.
AnalysisDrawings selectDrawings(std::span<const DrawRecord> records, Game game, int from, int to);

// Which drawings to analyse: from..to (drawing 1 and the last registered one when not given), or
// the latest drawings instead.
struct RangeChoice {
    std::optional<int> from;
    std::optional<int> to;
    std::optional<int> latest;
};

struct DrawingsOutcome {
    std::optional<AnalysisDrawings> drawings;  // empty when a notice stops the analysis
    std::optional<Notice> notice;
    bool fileFailure = false;  // the notice is about the history file, not the range
    int recordCount = 0;       // drawings in the history file, up to the last slot
};

inline constexpr std::string_view kNothingRegistered = "当選数字が登録されていません。";
inline constexpr std::string_view kAnalysisBeyondLast =
    "分析範囲が登録されている最終抽選回数を超えています。";
inline constexpr std::string_view kAnalysisRangeInvalid = "分析範囲が適切ではありません。";
inline constexpr std::string_view kLatestInvalid = "直近の回数は1以上を指定して下さい。";

// Reads the chosen drawings of the history file of folder under the shared lock, checking the
// range against it. A missing history file is an empty history and is not created by looking.
DrawingsOutcome readDrawings(const std::filesystem::path& folder, Game game,
                             const RangeChoice& choice);

}  // namespace tevora
