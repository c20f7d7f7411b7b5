#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analyses.h"

namespace tevora {

// The tabs of the analysis window, in their order.
enum class AnalysisTab { Frequency, Gaps, Sums, Repeats, Shapes };
inline constexpr AnalysisTab kAnalysisTabs[] = {AnalysisTab::Frequency, AnalysisTab::Gaps,
                                                AnalysisTab::Sums, AnalysisTab::Repeats,
                                                AnalysisTab::Shapes};

// "出現回数", "出現間隔", ...
std::string tabCaption(AnalysisTab tab);

// What a tab explains under its chart: what the band is, and that the odds stay the same.
std::string tabNote(AnalysisTab tab);

// That a gap's chance is for one number, and how many of the 30 or 40 come out small by chance.
std::string gapChanceNote();

// One cell of a table: its text and the value it sorts by.
struct TableCell {
    std::string text;
    double sortValue = 0;
    // Rows of different groups never mix when sorted: a total over the columns is no column.
    int group = 0;
};

struct AnalysisTable {
    std::vector<std::string> headers;
    std::vector<std::vector<TableCell>> rows;
    // The column of the verdict on each row (its sort value is not 0 outside the band), if any.
    std::optional<std::size_t> verdictColumn;
};

// The figures of a tab as a table, every row beside its chance figures.
AnalysisTable analysisTable(const Analysis& analysis, AnalysisTab tab);

// What a tab's chart draws: a bar per category, the expectation and the band of each.
struct ChartFigures {
    std::string title;
    std::string valueCaption;
    std::vector<std::string> categories;
    std::vector<double> values;
    std::vector<double> expected;
    std::vector<Band> bands;
};

// The tabs whose chart shows one column at a time (a choice of columns, and "全桁" for
// Frequency as the column after the game's last).
bool chartHasColumnChoice(AnalysisTab tab);
ChartFigures chartFigures(const Analysis& analysis, AnalysisTab tab, int column);

// The exact chances of the tab's bands for the range, where one band serves the whole tab
// (出現回数), and what the mean gap averages over the range (出現間隔); empty for the other tabs.
std::string rangeNote(const Analysis& analysis, AnalysisTab tab);

// "ナンバーズ４  第1回〜第7105回  7105回（読めない 2回を除く）".
std::string rangeSummary(const Analysis& analysis);

}  // namespace tevora
