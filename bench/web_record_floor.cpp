// The native floor of Tevora Web's 成績 run: the core calls the page's record() makes
// (web/bindings.cpp), with the same arguments, on one thread, in a process of its own, so that
// web/bench.mjs can set the page's time beside the same work done natively.
//   tevora_web_record_floor FOLDER FROM TO
// prints the core's milliseconds and a digest of what it made, and exits 0.

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "json/json_text.h"
#include "json/record_json.h"
#include "prediction/prediction_runs.h"
#include "record/method_record.h"
#include "record/real_money.h"
#include "record/real_money_view.h"
#include "record/record_view.h"
#include "record/verdict.h"
#include "store/draw_calendar.h"
#include "store/draw_facts.h"
#include "store/draw_record.h"
#include "store/history_report.h"

namespace {

using namespace tevora;

// FNV-1a over everything the run made, so that none of it is left unmade by the optimiser.
struct Digest {
    uint64_t value = 14695981039346656037ull;
    void add(std::string_view text) {
        for (const char c : text) {
            value ^= static_cast<unsigned char>(c);
            value *= 1099511628211ull;
        }
    }
    void add(double x) { add(std::to_string(x)); }
    void add(const RecordTable& table) {
        for (const std::string& h : table.header) {
            add(h);
        }
        for (const auto& row : table.rows) {
            for (const std::string& cell : row) {
                add(cell);
            }
        }
    }
};

uint64_t record(const std::filesystem::path& folder, const std::string& fromText,
                const std::string& toText) {
    Digest digest;
    const RangeBoxValue from = rangeBoxValue(fromText);
    const RangeBoxValue to = rangeBoxValue(toText);
    if (!from.readable || !to.readable) {
        return 0;
    }
    BacktestMemory memory;
    RecordRunOptions options;
    options.threads = 1;
    options.memory = &memory;
    const RecordInputs inputs = readRecordInputs(folder);
    if (inputs.notice) {
        return 0;
    }
    const RecordOutcome outcome = recordBacktest(inputs.history, from.drawNo, to.drawNo, options);
    if (!outcome.report) {
        return 0;
    }
    const RecordReport& report = *outcome.report;
    const HistoryReading history = readWholeHistory(folder);
    const DrawFacts facts = readFactsOrNone(folder);
    const std::array<RealMethodMoney, 4> real =
        realMoneyOfTargets(report.targets, history.records, facts);
    digest.add(jsonText(recordJson(report, real, facts, false)));
    for (const MethodRecord& r : report.methods) {
        digest.add(runHeading(r.summary.method));
        for (const ExcessPoint& p :
             excessSeries(r.summary.method, HitKind::Box, report.targets, inputs.history)) {
            digest.add(p.excess + p.low + p.high + p.target);
        }
    }
    digest.add(realMoneyTable(real));
    digest.add(hitTable(report));
    digest.add(moneyTable(report));
    digest.add(rangeDatesText(facts, report.from, report.to));
    digest.add(skippedDrawingsText(report.skipped));
    digest.add(realMoneyNote());
    digest.add(evidenceLine(report.evidence));
    digest.add(evidenceShortLine(report.evidence));
    digest.add(evidenceMethodsText(report.evidence));
    digest.add(earlyPeriodText(report.early));
    digest.add(includesEarlyText(report));
    digest.add(pValueNote(holmOfReport(report).comparisons));
    digest.add(laterAndUnknownText(report));
    digest.add(excessChartNote());
    if (const std::optional<Notice> notice = historyCountingNotice(history)) {
        digest.add(notice->text);
    }
    return digest.value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: tevora_web_record_floor FOLDER FROM TO\n", stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const uint64_t made = record(argv[1], argv[2], argv[3]);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%.1f %016llx\n", took.count(), static_cast<unsigned long long>(made));
    return made == 0 ? 1 : 0;
}
