/*
 * Turns a finished analysis into what a window or printout shows: table cells, chart figures and
 * the Japanese captions and notes around them. It computes no drawing statistics of its own and
 * takes counts, expectations and bands from the Analysis. Table and chart are built separately but
 * from the same fields, so a change to a tab usually has to be made in both switches. Cells pair a
 * text with a number that gives their order, which lets a column be ordered by value and not by
 * spelling.
 */
#include "analysis/analysis_view.h"

#include <cstdio>
#include <utility>

#include "analysis/short_ranges.h"
#include "store/numbers.h"

namespace tevora {

namespace {

// The buffer holds 63 characters, and snprintf cuts anything longer instead of overrunning it.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The number goes along with the text because as text "10" would come before "9".
TableCell number(long long value) {
    return TableCell{decimalText(value), static_cast<double>(value)};
}

// The order uses the unrounded value, so two cells that both show 0.05 can still differ in order.
TableCell decimal(double value, int decimals) {
    return TableCell{fixed(value, decimals), value};
}

// For texts without a value of their own; the caller chooses the place they take.
TableCell label(const std::string& text, double order) {
    return TableCell{text, order};
}

// Where a count stands against its band.
TableCell verdict(int count, const Band& band) {
    // Both ends belong to the band: for 20 to 40, counts of 20 and 40 are within it, 19 is too few
    // and 41 too many. The orders -1, 0 and 1 put the verdicts in that sequence.
    if (count < band.low) {
        return TableCell{"少ない", -1};
    }
    if (count > band.high) {
        return TableCell{"多い", 1};
    }
    return TableCell{"範囲内", 0};
}

// These five cells must stay in the order of kChanceHeaders, since nothing else ties a cell to its
// header.
void addChanceCells(std::vector<TableCell>& row, int count, const Chance& chance) {
    row.push_back(number(count));
    row.push_back(decimal(chance.expected, 2));
    row.push_back(number(chance.band.low));
    row.push_back(number(chance.band.high));
    row.push_back(verdict(count, chance.band));
}

// The verdict has to stay last, because setChanceHeaders takes its position from the length of the
// list.
const std::vector<std::string> kChanceHeaders = {"回数", "期待値", "範囲の下", "範囲の上", "判定"};

// The headers first, then the chance figures, the verdict last of them.
void setChanceHeaders(AnalysisTable& table, std::vector<std::string> first) {
    // The verdict's index is fixed here, so further headers may only be appended afterwards. For
    // the sums, one header plus these five gives index 5, and the column of ways added later takes
    // index 6.
    first.insert(first.end(), kChanceHeaders.begin(), kChanceHeaders.end());
    table.verdictColumn = first.size() - 1;
    table.headers = std::move(first);
}

// How many of all the game's numbers have the sum or shape.
std::string numbersHeader(Game game) {
    // Three columns make 1,000 possible numbers, four make 10,000.
    return gameColumns(game) == 3 ? "千通り中" : "万通り中";
}

}  // namespace

std::string tabCaption(AnalysisTab tab) {
    switch (tab) {
        case AnalysisTab::Frequency:
            return "出現回数";
        case AnalysisTab::Gaps:
            return "出現間隔";
        case AnalysisTab::Sums:
            return "合計値";
        case AnalysisTab::Repeats:
            return "引っ張り";
        case AnalysisTab::Shapes:
            break;
    }
    return "形";
}

// The averages in the text are 30 x 0.047 = 1.4 and 40 x 0.047 = 1.9, for ten digits in three or
// four columns. They are written out by hand, so another threshold than 0.05 needs new figures.
std::string gapChanceNote() {
    // 0.9^g < 0.05 from g = 29 on, which a fair drawing's gap reaches with chance 0.9^29 = 0.047.
    return "「この長さ以上の確率」は一つの数字についての値で、30〜40 個も並べば公正な抽選でも"
           "いくつかは小さくなります（0.05 未満は平均してナンバーズ３で 1.4 個、ナンバーズ４で "
           "1.9 個）。";
}

// The shared band text opens each note except that of the gaps, whose bars are lengths and not
// counts and which has its own wording. Each note ends by saying that past results do not change
// the next drawing.
std::string tabNote(AnalysisTab tab) {
    const std::string band =
        "帯は、公正な抽選でも 95% 以上の確からしさで収まる範囲（上下に外れる確率はそれぞれ 2.5% "
        "以下で、"
        "範囲が短いとずっと小さくなります）、"
        "線はその期待値です。多くの数字を見れば、いくつかは帯の外に出るのがふつうです。";
    switch (tab) {
        case AnalysisTab::Gaps:
            return "棒は最後に出てからの回数（今の間隔）です。帯と線は公正な抽選での今の間隔です"
                   "。" +
                   gapChanceNote() + "どれだけ間隔が空いても、次の回に出る確率は 1/10 のままです。";
        case AnalysisTab::Repeats:
            return band + "前の回の数字が次の回に出やすくなることはありません。";
        default:
            break;
    }
    return band + "過去の回数は、次の回の確率を変えません。";
}

// Each case sets the headers and then pushes rows with one cell per header in the same order. The
// index in a.shapes or the column number serves as the order of a caption, so ordering by it
// restores the natural sequence.
AnalysisTable analysisTable(const Analysis& a, AnalysisTab tab) {
    const int columns = gameColumns(a.game);
    AnalysisTable table;
    switch (tab) {
        case AnalysisTab::Frequency:
            setChanceHeaders(table, {"桁", "数字"});
            // The extra pass at c == columns adds the rows for all columns together, so a
            // four-column game gets 50 rows. Their order value is above that of any single column.
            // The test on all also keeps counts[c] from being read at that index.
            for (int c = 0; c <= columns; ++c) {
                const bool all = c == columns;
                for (int d = 0; d < 10; ++d) {
                    std::vector<TableCell> row{label(all ? "全桁" : columnCaption(a.game, c), c),
                                               number(d)};
                    addChanceCells(row, all ? a.frequency.allColumns[d] : a.frequency.counts[c][d],
                                   all ? a.frequency.together : a.frequency.perColumn);
                    for (TableCell& cell : row) {
                        // Done after the chance cells are in, so that the whole row carries the
                        // group and totals can be told apart in whichever column is looked at.
                        cell.group = all ? 1 : 0;
                    }
                    table.rows.push_back(row);
                }
            }
            break;
        case AnalysisTab::Gaps:
            // The gaps are not counts against a band, so setChanceHeaders is not used and
            // verdictColumn keeps its initial value.
            table.headers = {"桁", "数字", "今の間隔", "平均", "最長", "この長さ以上の確率"};
            for (int c = 0; c < columns; ++c) {
                for (int d = 0; d < 10; ++d) {
                    const DigitGap& g = a.gaps.digits[c][d];
                    // A digit without a mean or longest gap shows a dash, and -1 orders it below
                    // every real gap, the shortest of which cannot be negative.
                    table.rows.push_back({label(columnCaption(a.game, c), c), number(d),
                                          number(g.current),
                                          g.mean ? decimal(*g.mean, 2) : label("－", -1),
                                          g.longest ? number(*g.longest) : label("－", -1),
                                          decimal(g.pAtLeastCurrent, 4)});
                }
            }
            break;
        case AnalysisTab::Sums:
            setChanceHeaders(table, {"合計"});
            table.headers.push_back(numbersHeader(a.game));
            for (const SumRow& s : a.sums) {
                std::vector<TableCell> row{number(s.sum)};
                addChanceCells(row, s.count, s.chance);
                // Follows the verdict, matching the header appended after the chance headers
                // above.
                row.push_back(number(s.ways));
                table.rows.push_back(row);
            }
            break;
        case AnalysisTab::Repeats:
            setChanceHeaders(table, {"前の回と"});
            for (int c = 0; c < columns; ++c) {
                std::vector<TableCell> row{label(columnCaption(a.game, c) + "の位が同じ", c)};
                addChanceCells(row, a.repeats.sameColumn[c], a.repeats.sameColumnChance);
                table.rows.push_back(row);
            }
            {
                // Ordered after the rows of the single columns, which use 0 to columns - 1. It has
                // its own chance, since a shared digit in any place is likelier than one in a
                // given place.
                std::vector<TableCell> row{label("どれかの数字が出た", columns)};
                addChanceCells(row, a.repeats.anyDigit, a.repeats.anyDigitChance);
                table.rows.push_back(row);
            }
            break;
        case AnalysisTab::Shapes:
            setChanceHeaders(table, {"形"});
            table.headers.push_back(numbersHeader(a.game));
            for (std::size_t i = 0; i < a.shapes.size(); ++i) {
                const ShapeRow& s = a.shapes[i];
                std::vector<TableCell> row{label(shapeCaption(s.shape), static_cast<double>(i))};
                addChanceCells(row, s.count, s.chance);
                row.push_back(number(s.ways));
                table.rows.push_back(row);
            }
            break;
    }
    return table;
}

// Must name the tabs for which chartFigures uses its column argument; the other tabs give the same
// chart for any column.
bool chartHasColumnChoice(AnalysisTab tab) {
    return tab == AnalysisTab::Frequency || tab == AnalysisTab::Gaps;
}

// A column outside the game's range, negative or too large, stands for all columns together.
ChartFigures chartFigures(const Analysis& a, AnalysisTab tab, int column) {
    const int columns = gameColumns(a.game);
    ChartFigures chart;
    // Adds to all four lists at once, so they keep the same length and one index means the same
    // category in each.
    auto add = [&chart](const std::string& category, double value, const Chance& chance) {
        chart.categories.push_back(category);
        chart.values.push_back(value);
        chart.expected.push_back(chance.expected);
        chart.bands.push_back(chance.band);
    };
    const bool all = column >= columns || column < 0;
    const std::string place = all ? "全桁" : columnCaption(a.game, column) + "の位";
    switch (tab) {
        case AnalysisTab::Frequency:
            chart.title = "出現回数（" + place + "）";
            chart.valueCaption = "回数";
            for (int d = 0; d < 10; ++d) {
                // The choice between total and single column is made before indexing, so an
                // out-of-range column never reaches counts.
                add(decimalText(d), all ? a.frequency.allColumns[d] : a.frequency.counts[column][d],
                    all ? a.frequency.together : a.frequency.perColumn);
            }
            break;
        case AnalysisTab::Gaps: {
            // Gaps exist only per column, so a request for all columns shows the last one, the
            // ones place: index 2 in a three-column game.
            const int c = all ? columns - 1 : column;
            chart.title = "今の間隔（" + columnCaption(a.game, c) + "の位）";
            chart.valueCaption = "回";
            for (int d = 0; d < 10; ++d) {
                // All ten digits share one expectation and band, so both run level across the
                // chart.
                add(decimalText(d), a.gaps.digits[c][d].current, a.gaps.current);
            }
            break;
        }
        case AnalysisTab::Sums:
            chart.title = "合計値";
            chart.valueCaption = "回数";
            for (const SumRow& s : a.sums) {
                add(decimalText(s.sum), s.count, s.chance);
            }
            break;
        case AnalysisTab::Repeats:
            // The title gives the number of pairs because that, not the number of drawings, is
            // what the bars are counted out of.
            chart.title = "前の回と同じ位に同じ数字・どれかの数字（" +
                          decimalText(a.repeats.pairs) + "回中）";
            chart.valueCaption = "回数";
            for (int c = 0; c < columns; ++c) {
                add(columnCaption(a.game, c), a.repeats.sameColumn[c], a.repeats.sameColumnChance);
            }
            // This last bar has an expectation and band of its own, so the line and the band step
            // there.
            add("どれか", a.repeats.anyDigit, a.repeats.anyDigitChance);
            break;
        case AnalysisTab::Shapes:
            chart.title = "形";
            chart.valueCaption = "回数";
            for (const ShapeRow& s : a.shapes) {
                add(shapeCaption(s.shape), s.count, s.chance);
            }
            break;
    }
    return chart;
}

// Only the frequency and gap tabs have figures that depend on the range; the others get an empty
// text.
std::string rangeNote(const Analysis& a, AnalysisTab tab) {
    switch (tab) {
        case AnalysisTab::Frequency: {
            const int columns = gameColumns(a.game);
            // The trials must describe the same distributions the two bands were made from, or the
            // tail chances printed would belong to other bands. With 100 drawings of four columns
            // there are 100 trials per column and 400 together, with 10 and 40 expected.
            const Trials perColumn[] = {{a.drawings, 0.1}};
            const Trials together[] = {{a.drawings * columns, 0.1}};
            return "この範囲の帯: 各桁の数字は " + decimalText(a.frequency.perColumn.band.low) +
                   "〜" + decimalText(a.frequency.perColumn.band.high) + "回（" +
                   bandTailsText(bandTails(perColumn, a.frequency.perColumn.band)) + "）、全桁は " +
                   decimalText(a.frequency.together.band.low) + "〜" +
                   decimalText(a.frequency.together.band.high) + "回（" +
                   bandTailsText(bandTails(together, a.frequency.together.band)) + "）";
        }
        case AnalysisTab::Gaps:
            // The mean gap depends on how many drawings the range holds, so the note is made from
            // that number alone.
            return expectedMeanGapText(a.drawings);
        default:
            break;
    }
    return {};
}

// The remark on unreadable drawings appears only when there are some: with 97 drawings and 3
// skipped the text ends in "97回（読めない 3回を除く）".
std::string rangeSummary(const Analysis& a) {
    std::string text = gameCaption(a.game) + "  第" + decimalText(a.from) + "回〜第" +
                       decimalText(a.to) + "回  " + decimalText(a.drawings) + "回";
    if (a.skipped > 0) {
        text += "（読めない " + decimalText(a.skipped) + "回を除く）";
    }
    return text;
}

}  // namespace tevora
