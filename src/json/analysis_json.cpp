/*
 * Turns a finished analysis into one JSON object, taking its counts and expectations as they
 * stand. The per-digit grids are flattened into rows that name their column and digit, and sums,
 * repeats and shapes follow as sections of their own. The draw facts serve only to date the first
 * and last drawing.
 */
#include "json/analysis_json.h"

#include <optional>

#include "json/json_text.h"
#include "store/draw_calendar.h"

namespace tevora {

namespace {

using nlohmann::json;

// Both branches build a json because the conditional operator needs one common type; an absent
// value becomes null, so the key stays in the row.
json optionalJson(const std::optional<double>& value) {
    return value ? json(*value) : json(nullptr);
}

json optionalJson(const std::optional<int>& value) {
    return value ? json(*value) : json(nullptr);
}

// Adds its three keys to a row that already holds the count, so frequency and sum rows share the
// same names for them.
void putChance(json& row, const Chance& chance) {
    row["expected"] = chance.expected;
    row["low"] = chance.band.low;
    row["high"] = chance.band.high;
}

}  // namespace

json analysisJson(const Analysis& a, const DrawFacts& facts) {
    const int columns = gameColumns(a.game);
    json object;
    object["game"] = a.game == Game::N3 ? "n3" : "n4";
    object["from"] = a.from;
    object["to"] = a.to;
    object["fromDate"] = dateJson(expectedDrawDate(facts, a.from));
    object["toDate"] = dateJson(expectedDrawDate(facts, a.to));
    object["drawings"] = a.drawings;
    object["skipped"] = a.skipped;

    json frequency = json::array();
    json gaps = json::array();
    // Frequency and gap rows are filled in the same pass and so share one order, column first and
    // then digit: three columns give 30 rows in each array.
    for (int c = 0; c < columns; ++c) {
        for (int d = 0; d < 10; ++d) {
            json row{{"column", columnKey(a.game, c)},
                     {"digit", d},
                     {"count", a.frequency.counts[c][d]}};
            // One chance serves every cell, since the expectation does not depend on the column or
            // digit.
            putChance(row, a.frequency.perColumn);
            frequency.push_back(row);

            const DigitGap& g = a.gaps.digits[c][d];
            gaps.push_back(json{{"column", columnKey(a.game, c)},
                                {"digit", d},
                                {"current", g.current},
                                {"mean", optionalJson(g.mean)},
                                {"longest", optionalJson(g.longest)},
                                {"pAtLeastCurrent", g.pAtLeastCurrent}});
        }
    }
    object["frequency"] = frequency;
    object["gaps"] = gaps;

    json sums = json::array();
    for (const SumRow& s : a.sums) {
        json row{{"sum", s.sum}, {"count", s.count}};
        putChance(row, s.chance);
        sums.push_back(row);
    }
    object["sums"] = sums;

    // The expectation is the same for each column and is repeated in every row, so that a row can
    // be read alone.
    json sameColumn = json::array();
    for (int c = 0; c < columns; ++c) {
        sameColumn.push_back(json{{"column", columnKey(a.game, c)},
                                  {"count", a.repeats.sameColumn[c]},
                                  {"expected", a.repeats.sameColumnChance.expected}});
    }
    object["repeats"] = json{{"sameColumn", sameColumn},
                             {"anyDigit", json{{"count", a.repeats.anyDigit},
                                               {"expected", a.repeats.anyDigitChance.expected}}}};

    json shapes = json::array();
    // Shape rows carry the expectation without a band, so putChance is not used here.
    for (const ShapeRow& s : a.shapes) {
        shapes.push_back(json{
            {"shape", shapeKey(s.shape)}, {"count", s.count}, {"expected", s.chance.expected}});
    }
    object["shapes"] = shapes;
    return object;
}

}  // namespace tevora
