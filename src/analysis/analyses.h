#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/chance.h"
#include "analysis/drawings.h"

namespace tevora {

// Per-column arrays below are indexed by the game's columns, highest place first.
inline constexpr int kMaxColumns = 4;

// 出現回数: how often each digit came up in each column, and in all columns together.
struct FrequencyAnalysis {
    std::array<std::array<int, 10>, kMaxColumns> counts{};
    std::array<int, 10> allColumns{};
    Chance perColumn;  // every column and digit: Binomial(drawings, 1/10)
    Chance together;   // every digit over all columns: Binomial(columns x drawings, 1/10)
};

// 出現間隔 of one digit in one column, counted in drawings of the range.
struct DigitGap {
    int current = 0;  // drawings after its last appearance; all of them when it never appeared
    int appearances = 0;
    std::optional<double> mean;  // of the gaps between appearances; none below two appearances
    std::optional<int> longest;
    double pAtLeastCurrent = 1;  // 0.9^current: a fair drawing's chance of a gap this long
};

struct GapAnalysis {
    std::array<std::array<DigitGap, 10>, kMaxColumns> digits{};
    Chance current;  // of the current gap of any one digit and column
};

// 合計値: how many drawings had each digit sum.
struct SumRow {
    int sum = 0;
    int count = 0;
    int ways = 0;  // of the 1,000 or 10,000 numbers, the ones with this sum
    Chance chance;
};

// 引っ張り: drawings that repeat the drawing just before them.
struct RepeatAnalysis {
    int pairs = 0;  // drawings whose previous drawing is in the range and whole
    std::array<int, kMaxColumns> sameColumn{};
    Chance sameColumnChance;  // Binomial(pairs, 1/10)
    int anyDigit = 0;         // drawings holding a digit of the previous one anywhere
    Chance anyDigitChance;    // each pair with 1 - ((10 - m) / 10)^columns, m its previous's digits
};

enum class Shape { Single, Double, DoubleDouble, Triple, Quadruple };

// 形: how many drawings had each shape.
struct ShapeRow {
    Shape shape = Shape::Single;
    int count = 0;
    int ways = 0;  // of the 1,000 or 10,000 numbers
    Chance chance;
};

struct Analysis {
    Game game = Game::N4;
    int from = 0;
    int to = 0;
    int drawings = 0;
    int skipped = 0;
    FrequencyAnalysis frequency;
    GapAnalysis gaps;
    std::vector<SumRow> sums;  // sum 0 .. 9 x columns
    RepeatAnalysis repeats;
    std::vector<ShapeRow> shapes;  // the game's shapes, Single first
};

FrequencyAnalysis frequencyAnalysis(const AnalysisDrawings& drawings);
GapAnalysis gapAnalysis(const AnalysisDrawings& drawings);
std::vector<SumRow> sumAnalysis(const AnalysisDrawings& drawings);
RepeatAnalysis repeatAnalysis(const AnalysisDrawings& drawings);
std::vector<ShapeRow> shapeAnalysis(const AnalysisDrawings& drawings);
// All five.
Analysis analyse(const AnalysisDrawings& drawings);

// The shapes of a game, and the shape of a number of that many columns.
std::vector<Shape> gameShapes(Game game);
Shape shapeOf(const DrawnDigits& digits, int columns);
// How many of the 10^columns numbers have each shape of gameShapes, counted.
std::vector<int> shapeWays(Game game);

// "1000", "100", "10", "1": the name of a game's column in data.
std::string columnKey(Game game, int column);
// "千", "百", "十", "一".
std::string columnCaption(Game game, int column);
// "single", "double", "doubleDouble", "triple", "quadruple".
std::string shapeKey(Shape shape);
// "シングル", "ダブル", ...
std::string shapeCaption(Shape shape);
// "ナンバーズ３" or "ナンバーズ４".
std::string gameCaption(Game game);

}  // namespace tevora
