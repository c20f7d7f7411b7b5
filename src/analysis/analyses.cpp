/*
 * Turns a range of drawings into five analyses: digit frequencies, gaps, digit sums, repeats of
 * the previous drawing, and shapes. Each function passes over the same drawings, counts what it
 * looks for, and sets beside the counts the chance figures of a fair drawing. The sums and shapes
 * also need to know how many of all possible numbers fall into each class; those counts are made
 * once per game and kept. analyse runs all five and copies the range's own figures next to them.
 */
#include "analysis/analyses.h"

#include <algorithm>
#include <cmath>

namespace tevora {

namespace {

// Whole-number power by repeated multiplication, so the results are exact; an exponent of 0 gives
// 1. The largest use here is 10 to the 4th, far inside an int.
int power(int base, int exponent) {
    int p = 1;
    for (int e = 0; e < exponent; ++e) {
        p *= base;
    }
    return p;
}

int tenToThe(int columns) {
    return power(10, columns);
}

int drawingCount(const AnalysisDrawings& drawings) {
    return static_cast<int>(drawings.digits.size());
}

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// The counts over all numbers depend only on the game: counted once.
const std::vector<int>& countedSumWays(Game game) {
    // Function statics are filled on the first call, both games at once, so the returned
    // references stay valid for the life of the program.
    static const std::vector<int> n3 = sumWays(3);
    static const std::vector<int> n4 = sumWays(4);
    return game == Game::N3 ? n3 : n4;
}

const std::vector<int>& countedShapeWays(Game game) {
    static const std::vector<int> n3 = shapeWays(Game::N3);
    static const std::vector<int> n4 = shapeWays(Game::N4);
    return game == Game::N3 ? n3 : n4;
}

}  // namespace

FrequencyAnalysis frequencyAnalysis(const AnalysisDrawings& drawings) {
    FrequencyAnalysis result;
    const int columns = drawings.columns();
    for (const DrawnDigits& digits : drawings.digits) {
        for (int c = 0; c < columns; ++c) {
            // The digit itself is the index, so each digit of a drawing must be 0 to 9.
            ++result.counts[at(c)][at(digits[at(c)])];
        }
    }
    for (int c = 0; c < columns; ++c) {
        for (int d = 0; d < 10; ++d) {
            result.allColumns[at(d)] += result.counts[at(c)][at(d)];
        }
    }
    const int n = drawingCount(drawings);
    result.perColumn = binomialChance(n, 1, 10);
    // The columns are pooled as independent trials: 100 drawings of four columns are 400 trials at
    // 1/10, with 40 of each digit expected.
    result.together = binomialChance(columns * n, 1, 10);
    return result;
}

// One pass records the first and last position of each digit in each column, and the longest step
// between neighbouring appearances. The second loop derives the rest. A digit seen at positions 2,
// 5 and 9 of 12 drawings gets longest 4, mean (9 - 2) / 2 = 3.5 and current 12 - 1 - 9 = 2.
GapAnalysis gapAnalysis(const AnalysisDrawings& drawings) {
    GapAnalysis result;
    const int columns = drawings.columns();
    const int n = drawingCount(drawings);
    // Positions among the drawings of the range: a skipped drawing is no drawing seen.
    std::array<std::array<int, 10>, kMaxColumns> first{};
    std::array<std::array<int, 10>, kMaxColumns> last{};
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < columns; ++c) {
            const int d = drawings.digits[at(i)][at(c)];
            DigitGap& gap = result.digits[at(c)][at(d)];
            int& previous = last[at(c)][at(d)];
            // The zeros that first and last start with look like position 0, so appearances
            // decides whether they mean anything.
            if (gap.appearances == 0) {
                first[at(c)][at(d)] = i;
            } else {
                gap.longest = std::max(gap.longest.value_or(0), i - previous);
            }
            // Must follow the longest gap above, which still needs the earlier position.
            previous = i;
            ++gap.appearances;
        }
    }
    for (int c = 0; c < columns; ++c) {
        for (int d = 0; d < 10; ++d) {
            DigitGap& gap = result.digits[at(c)][at(d)];
            // A digit in the newest drawing has a current gap of 0; one that never came up has the
            // whole range, n.
            gap.current = gap.appearances == 0 ? n : n - 1 - last[at(c)][at(d)];
            if (gap.appearances >= 2) {
                // The steps between appearances add up to last minus first, so the single gaps
                // need not be kept. With two or more appearances the divisor is at least 1.
                gap.mean = static_cast<double>(last[at(c)][at(d)] - first[at(c)][at(d)]) /
                           (gap.appearances - 1);
            }
            // Each drawing misses a given digit with chance 9/10, so a current gap of 2 gives 0.81
            // and a gap of 0 gives 1.
            gap.pAtLeastCurrent = std::pow(0.9, gap.current);
        }
    }
    result.current = currentGapChance(n);
    return result;
}

std::vector<SumRow> sumAnalysis(const AnalysisDrawings& drawings) {
    const int columns = drawings.columns();
    const std::vector<int>& ways = countedSumWays(drawings.game);
    // One row per possible sum, with the sum as its index, so sums that never came up keep a row
    // with count 0.
    std::vector<SumRow> rows(ways.size());
    for (const DrawnDigits& digits : drawings.digits) {
        int sum = 0;
        for (int c = 0; c < columns; ++c) {
            sum += digits[at(c)];
        }
        ++rows[at(sum)].count;
    }
    const int n = drawingCount(drawings);
    for (std::size_t s = 0; s < rows.size(); ++s) {
        rows[s].sum = static_cast<int>(s);
        rows[s].ways = ways[s];
        rows[s].chance = binomialChance(n, ways[s], tenToThe(columns));
    }
    return rows;
}

RepeatAnalysis repeatAnalysis(const AnalysisDrawings& drawings) {
    RepeatAnalysis result;
    const int columns = drawings.columns();
    // Pairs by the distinct digits m of the previous drawing, m = 1 .. columns.
    std::array<int, kMaxColumns + 1> pairsWith{};
    for (std::size_t i = 1; i < drawings.digits.size(); ++i) {
        // Only neighbours by drawing number make a pair: where 101 is followed by 103, a drawing
        // was left out and nothing is compared.
        if (drawings.drawNos[i] != drawings.drawNos[i - 1] + 1) {
            continue;
        }
        const DrawnDigits& previous = drawings.digits[i - 1];
        const DrawnDigits& current = drawings.digits[i];
        std::array<bool, 10> seen{};
        int distinct = 0;
        for (int c = 0; c < columns; ++c) {
            // The mark is read before it is set, so a repeated digit counts once: 3, 3, 7 has two
            // distinct digits.
            bool& s = seen[at(previous[at(c)])];
            distinct += s ? 0 : 1;
            s = true;
        }
        ++pairsWith[at(distinct)];
        ++result.pairs;
        bool any = false;
        for (int c = 0; c < columns; ++c) {
            result.sameColumn[at(c)] += current[at(c)] == previous[at(c)] ? 1 : 0;
            // seen still holds the digits of the previous drawing here, so this finds a match in
            // whatever column it stands.
            any = any || seen[at(current[at(c)])];
        }
        result.anyDigit += any ? 1 : 0;
    }
    result.sameColumnChance = binomialChance(result.pairs, 1, 10);
    // A previous drawing with m digits leaves (10 - m)^columns of the numbers without any of them.
    const int numbers = tenToThe(columns);
    std::vector<Trials> groups;
    long long favourable = 0;
    for (int m = 1; m <= columns; ++m) {
        // With m = 2 in three columns, 1000 - 8^3 = 488 of the 1,000 numbers hold at least one of
        // the two digits.
        const int with = numbers - power(10 - m, columns);
        groups.push_back(Trials{pairsWith[at(m)], static_cast<double>(with) / numbers});
        // Widened before multiplying, since pairs times up to 10,000 numbers can outgrow an int.
        favourable += static_cast<long long>(pairsWith[at(m)]) * with;
    }
    result.anyDigitChance = groupedTrialsChance(groups);
    // The expected value is taken from the whole-number total, with a single division, in place of
    // the one that came with the grouped chance.
    result.anyDigitChance.expected = static_cast<double>(favourable) / numbers;
    return result;
}

std::vector<Shape> gameShapes(Game game) {
    if (game == Game::N3) {
        return {Shape::Single, Shape::Double, Shape::Triple};
    }
    return {Shape::Single, Shape::Double, Shape::DoubleDouble, Shape::Triple, Shape::Quadruple};
}

Shape shapeOf(const DrawnDigits& digits, int columns) {
    std::array<int, 10> times{};
    int most = 0;
    int pairs = 0;
    for (int c = 0; c < columns; ++c) {
        // t is the digit's count so far. It passes 2 once per digit, so pairs counts the digits
        // that appear at least twice.
        const int t = ++times[at(digits[at(c)])];
        most = std::max(most, t);
        pairs += t == 2 ? 1 : 0;
    }
    switch (most) {
        case 1:
            return Shape::Single;
        case 2:
            // 1221 has two digits that reach 2 and is a DoubleDouble; 1213 has one and is a
            // Double.
            return pairs == 2 ? Shape::DoubleDouble : Shape::Double;
        case 3:
            return Shape::Triple;
        default:
            return Shape::Quadruple;
    }
}

std::vector<int> shapeWays(Game game) {
    const std::vector<Shape> shapes = gameShapes(game);
    const int columns = gameColumns(game);
    std::vector<int> ways(shapes.size(), 0);
    // Tries every number of the game, its digits split off from the right with leading zeros kept.
    // For three columns this gives 720 singles, 270 doubles and 10 triples.
    for (int number = 0; number < tenToThe(columns); ++number) {
        DrawnDigits digits{};
        int rest = number;
        for (int c = columns - 1; c >= 0; --c) {
            digits[at(c)] = static_cast<int8_t>(rest % 10);
            rest /= 10;
        }
        // The search always finds its shape: three columns cannot hold two pairs or four equal
        // digits, the shapes that N3's list lacks.
        const auto it = std::find(shapes.begin(), shapes.end(), shapeOf(digits, columns));
        ++ways[at(static_cast<int>(it - shapes.begin()))];
    }
    return ways;
}

std::vector<ShapeRow> shapeAnalysis(const AnalysisDrawings& drawings) {
    const std::vector<Shape> shapes = gameShapes(drawings.game);
    const std::vector<int>& ways = countedShapeWays(drawings.game);
    const int columns = drawings.columns();
    std::vector<ShapeRow> rows(shapes.size());
    for (const DrawnDigits& digits : drawings.digits) {
        const Shape shape = shapeOf(digits, columns);
        ++rows[at(static_cast<int>(std::find(shapes.begin(), shapes.end(), shape) -
                                   shapes.begin()))]
              .count;
    }
    const int n = drawingCount(drawings);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].shape = shapes[i];
        rows[i].ways = ways[i];
        rows[i].chance = binomialChance(n, ways[i], tenToThe(columns));
    }
    return rows;
}

Analysis analyse(const AnalysisDrawings& drawings) {
    Analysis result;
    result.game = drawings.game;
    result.from = drawings.from;
    result.to = drawings.to;
    result.drawings = drawingCount(drawings);
    result.skipped = drawings.skipped;
    result.frequency = frequencyAnalysis(drawings);
    result.gaps = gapAnalysis(drawings);
    result.sums = sumAnalysis(drawings);
    result.repeats = repeatAnalysis(drawings);
    result.shapes = shapeAnalysis(drawings);
    return result;
}

std::string columnKey(Game game, int column) {
    static const char* const kKeys[] = {"1000", "100", "10", "1"};
    // The table starts at the thousands, so N3 skips one entry: its column 0 is "100", while N4's
    // is "1000".
    return kKeys[column + (game == Game::N3 ? 1 : 0)];
}

std::string columnCaption(Game game, int column) {
    static const char* const kCaptions[] = {"千", "百", "十", "一"};
    return kCaptions[column + (game == Game::N3 ? 1 : 0)];
}

std::string shapeKey(Shape shape) {
    switch (shape) {
        case Shape::Single:
            return "single";
        case Shape::Double:
            return "double";
        case Shape::DoubleDouble:
            return "doubleDouble";
        case Shape::Triple:
            return "triple";
        case Shape::Quadruple:
            break;
    }
    return "quadruple";
}

std::string shapeCaption(Shape shape) {
    switch (shape) {
        case Shape::Single:
            return "シングル";
        case Shape::Double:
            return "ダブル";
        case Shape::DoubleDouble:
            return "ダブルダブル";
        case Shape::Triple:
            return "トリプル";
        case Shape::Quadruple:
            break;
    }
    return "クアドラプル";
}

std::string gameCaption(Game game) {
    return game == Game::N3 ? "ナンバーズ３" : "ナンバーズ４";
}

}  // namespace tevora
