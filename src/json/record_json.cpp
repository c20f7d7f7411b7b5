/*
 * Turns a record report into JSON along two paths with the same keys and values: recordJson builds
 * one tree, writeRecordJson writes to a stream target by target. Both take everything but the
 * targets from recordHeadJson and each target from targetJson, so a key added in those helpers
 * reaches both. The real-money figures come separately from the report and are matched to its
 * methods by position. A missing rate, date or early period is written as null, while missing
 * p-values, the live counts and a zero skip count leave their keys out.
 */
#include "json/record_json.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "analysis/analyses.h"
#include "json/json_text.h"
#include "prediction/prediction_runs.h"
#include "record/evidence.h"
#include "record/verdict.h"
#include "store/draw_calendar.h"

namespace tevora {

namespace {

using nlohmann::json;

// No targets give no rate instead of a division by zero. The count is a double, so an int hit
// count is not cut to a whole number: 3 hits in 200 targets give 0.015.
std::optional<double> rate(double count, int targets) {
    if (targets == 0) {
        return std::nullopt;
    }
    return count / targets;
}

// Both rates divide by the same targets, so they compare directly: 12 hits against 10 expected in
// 1000 targets give 0.012 and 0.01. Without targets both are null, but "hits" and "expected" are
// still written.
json hitsJson(int hits, double expected, int targets, std::optional<double> pValue,
              std::optional<double> holm) {
    json object;
    object["hits"] = hits;
    const std::optional<double> hitRate = rate(hits, targets);
    const std::optional<double> randomRate = rate(expected, targets);
    object["rate"] = hitRate ? json(*hitRate) : json(nullptr);
    object["expected"] = expected;
    object["randomRate"] = randomRate ? json(*randomRate) : json(nullptr);
    if (pValue) {
        object["pValue"] = *pValue;
    }
    if (holm) {
        object["holmPValue"] = *holm;
    }
    return object;
}

json moneyJson(const MoneyFigures& money) {
    return {{"tickets", money.tickets},
            {"stake", money.stake},
            {"theoreticalReturn", money.theoreticalReturn},
            {"randomReturn", money.randomReturn}};
}

json realMoneyJson(const RealMoneyFigures& money) {
    return {{"tickets", money.tickets},       {"stake", money.stake},
            {"realReturn", money.realReturn}, {"randomReturn", money.randomReturn},
            {"drawings", money.drawings},     {"unknownDrawings", money.unknownDrawings}};
}

// The evidence may pass the range of a double; JSON writes such a value as null.
json evidenceJson(const Evidence& evidence) {
    json streams = json::array();
    for (const EvidenceStream& s : evidence.streams) {
        streams.push_back({{"method", runInfo(s.method).key},
                           {"kind", evidenceKindKey(s.kind)},
                           {"value", s.value}});
    }
    return {{"value", evidence.value},
            {"threshold", kEvidenceThreshold},
            {"start", evidence.start},
            {"streams", streams}};
}

json earlyPeriodJson(const EarlyPeriod& early) {
    if (!early.found) {
        return nullptr;
    }
    return {{"until", early.until},
            {"rateBefore", early.rateBefore},
            {"rateAfter", early.rateAfter},
            {"pValue", early.pValue}};
}

// Everything but the targets.
json recordHeadJson(const RecordReport& report, const std::array<RealMethodMoney, 4>& real,
                    const DrawFacts& facts, bool live) {
    json object;
    object["evidence"] = evidenceJson(report.evidence);
    object["honest"] = report.evidence.counted;
    if (live) {
        object["later"] = report.later;
        object["unknown"] = report.unknown;
    }
    object["earlyPeriod"] = earlyPeriodJson(report.early);
    object["includesEarly"] = report.includesEarly();
    // Holm's adjustment depends on all the comparisons made together, so it runs once on the whole
    // report before the loop takes each method's share.
    const TableAdjustment holm = holmOfReport(report);
    object["comparisons"] = holm.comparisons;
    object["from"] = report.from;
    object["to"] = report.to;
    object["fromDate"] = dateJson(expectedDrawDate(facts, report.from));
    object["toDate"] = dateJson(expectedDrawDate(facts, report.to));
    json methods = json::array();
    for (const MethodRecord& r : report.methods) {
        const MethodSummary& m = r.summary;
        // The index comes from the element's address, so r must stay a reference; a copy would lie
        // outside the array. It also picks from holm.methods and from real, which has four
        // entries: the report may hold no more methods than that, in the same order.
        const auto index = static_cast<std::size_t>(&r - report.methods.data());
        const AdjustedPValues& adjusted = holm.methods[index];
        json method;
        method["method"] = runInfo(m.method).key;
        method["targets"] = m.targets;
        method["straight"] = hitsJson(m.straightHits, m.expectedStraight, m.targets,
                                      m.straightPValue, adjusted.straight);
        method["box"] = hitsJson(m.boxHits, m.expectedBox, m.targets, m.boxPValue, adjusted.box);
        json columns = json::array();
        for (int c = 0; c < m.columns; ++c) {
            const auto i = static_cast<std::size_t>(c);
            json column = hitsJson(m.columnHits[i], m.expectedColumn[i], m.targets,
                                   m.columnPValue[i], adjusted.column[i]);
            column["column"] = columnCaption(m.columns == 3 ? Game::N3 : Game::N4, c);
            columns.push_back(column);
        }
        method["columns"] = columns;
        method["money"] = {{"straight", moneyJson(r.money.straight)},
                           {"box", moneyJson(r.money.box)}};
        method["realMoney"] = {{"straight", realMoneyJson(real[index].straight)},
                               {"box", realMoneyJson(real[index].box)}};
        methods.push_back(method);
    }
    object["methods"] = methods;
    // Readers take a missing "skipped" as zero.
    if (report.skipped > 0) {
        object["skipped"] = report.skipped;
    }
    return object;
}

json targetJson(const BacktestTarget& t, const DrawFacts& facts) {
    std::string set(t.candidates.begin(), t.candidates.end());
    // A block never written holds zero bytes; JSON shows them as spaces.
    std::replace(set.begin(), set.end(), '\0', ' ');
    return {{"target", t.target},
            {"date", dateJson(expectedDrawDate(facts, t.target))},
            {"predictionSet", set}};
}

}  // namespace

// Holds every target in memory at once; writeRecordJson is the one for long reports. Make text of
// the result with jsonText, since nlohmann's default dump throws on bytes that are no UTF-8.
json recordJson(const RecordReport& report, const std::array<RealMethodMoney, 4>& real,
                const DrawFacts& facts, bool live) {
    json object = recordHeadJson(report, real, facts, live);
    json targets = json::array();
    for (const BacktestTarget& t : report.targets) {
        targets.push_back(targetJson(t, facts));
    }
    object["targets"] = std::move(targets);
    return object;
}

// Gives the text jsonText would make of recordJson's result, without a line end. nlohmann sorts
// object keys, so "targets" comes after "methods" and "skipped" and before "to"; a change to the
// separators here must keep to the compact form of dump.
void writeRecordJson(std::ostream& out, const RecordReport& report,
                     const std::array<RealMethodMoney, 4>& real, const DrawFacts& facts,
                     bool live) {
    json object = recordHeadJson(report, real, facts, live);
    // A placeholder keeps the targets at their place among the sorted keys; they are written one
    // by one, so a long backtest never holds its whole text or tree.
    object["targets"] = nullptr;
    out << '{';
    bool first = true;
    for (auto item = object.begin(); item != object.end(); ++item) {
        // The key goes through jsonText as a JSON string, which adds its quotes and any escapes.
        out << (first ? "" : ",") << jsonText(json(item.key())) << ':';
        first = false;
        if (item.key() != "targets") {
            out << jsonText(*item);
            continue;
        }
        out << '[';
        for (const BacktestTarget& t : report.targets) {
            // The first target is known by its address, so t must be a reference, or a comma would
            // follow the bracket. An empty report skips the loop and leaves [], as in recordJson.
            out << (&t == report.targets.data() ? "" : ",") << jsonText(targetJson(t, facts));
        }
        out << ']';
    }
    out << '}';
}

}  // namespace tevora
