#include "record/verdict.h"

#include <gtest/gtest.h>

#include <string>

#include "record/live_record.h"
#include "support/data_file_writer.h"
#include "support/history_builder.h"
#include "support/shipped_data.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

// Decimals shrink as the value grows, and near the top the tail is cut, not rounded: 999.7 reads
// 999, and the last wording begins at exactly 1000.0. With two decimals 0.004 would read 0.00, so
// small values get wording of their own.
TEST(Verdict, ValueTexts) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.004, "0.01 未満"}, {0.114, "0.11"},     {1.0, "1.00"},     {25.34, "25.3"},
                 {999.7, "999"},       {1000.0, "1000 超"}, {1e300, "1000 超"}};
    for (const auto& c : cases) {
        EXPECT_EQ(evidenceValueText(c.value), c.text) << c.value;
    }
    // A default Evidence reads as value 1.00 with no start.
    Evidence none;
    EXPECT_EQ(evidenceLine(none),
              "偶然と比べた証拠の強さ 1.00（出発点 なし、20 以上で偶然では説明しにくい。毎回見ても"
              "誤る確率は 5% 以下）：偶然と区別できません");
    // 20 is the lowest value that turns the wording; its reciprocal, 1/20, is the 5% the long line
    // quotes.
    Evidence strong;
    strong.value = 20.0;
    strong.start = 1;
    EXPECT_NE(evidenceLine(strong).find("（出発点 1、"), std::string::npos);
    EXPECT_NE(evidenceLine(strong).find("：偶然では説明しにくい"), std::string::npos);
    EXPECT_EQ(evidenceShortLine(none),
              "偶然と比べた証拠の強さ 1.00（出発点 なし）：偶然と区別できません");
    EXPECT_EQ(evidenceShortLine(strong),
              "偶然と比べた証拠の強さ 20.0（出発点 1）：偶然では説明しにくい結果です");
}

// The change point's figure is a bound over the splits scanned, under one common rate: it is
// named so, and the live record says where it counts from, not the backtest's early period.
TEST(Verdict, StartSentences) {
    EarlyPeriod early;
    early.found = true;
    early.until = 245;
    early.rateBefore = 0.3;
    early.rateAfter = 0.2;
    early.pValue = 1.1e-49;
    const std::string text = earlyPeriodText(early);
    EXPECT_NE(text.find("ボンフェローニの上限で 1.1e-49"), std::string::npos) << text;
    EXPECT_EQ(text.find("偶然でこの差が出る確率"), std::string::npos) << text;
    Evidence live;
    live.start = 7046;
    EXPECT_EQ(liveStartText(live),
              "実績は、抽選の前に保存された最初の予想の回（第7046回）から数えます");
    EXPECT_EQ(liveStartText(Evidence{}).find("第"), std::string::npos);
}

// On the shipped history the methods' column hits change sharply in the early drawings; the
// default range starts after the change, and the verdict starts there whatever range is chosen.
// Kept in a memory, the first run serves every later range: nothing is predicted again, and each
// range comes out as a run of its own would give it.
TEST(Verdict, TheBacktestStartsAfterTheEarlyPeriodFoundInTheData) {
    const test::ShippedData data = test::shippedData();
    BacktestMemory memory;
    int runs = 0;
    RecordRunOptions options;
    options.memory = &memory;
    options.progress = [&runs](int done, int total) { runs += done == total ? 1 : 0; };
    const RecordOutcome byDefault =
        recordBacktest(data.history, std::nullopt, std::nullopt, options);
    ASSERT_TRUE(byDefault.report);
    const RecordReport& report = *byDefault.report;
    ASSERT_TRUE(report.early.found);
    EXPECT_LT(report.early.pValue, 1e-20);
    EXPECT_GT(report.early.rateBefore, 0.25);
    EXPECT_NEAR(report.early.rateAfter, 0.2, 0.01);
    EXPECT_EQ(report.from, report.early.until + 1);
    EXPECT_FALSE(report.includesEarly());
    EXPECT_EQ(includesEarlyText(report), "");
    EXPECT_EQ(report.evidence.start, report.from);
    EXPECT_EQ(report.evidence.counted, static_cast<int>(report.targets.size()));

    const int last = static_cast<int>(data.history.size());
    for (int from : {kFirstSearchableTarget, last - 99}) {
        const RecordOutcome chosen = recordBacktest(data.history, from, std::nullopt, options);
        ASSERT_TRUE(chosen.report);
        EXPECT_EQ(chosen.report->from, from);
        EXPECT_EQ(chosen.report->includesEarly(), from <= report.early.until) << from;
        EXPECT_EQ(chosen.report->evidence.logValue, report.evidence.logValue) << from;
        EXPECT_EQ(chosen.report->evidence.start, report.evidence.start) << from;
    }
    // A range chosen by its figures alone: the same targets as a run of that range.
    const RecordOutcome part = recordBacktest(data.history, 300, 420, options);
    ASSERT_TRUE(part.report);
    const BacktestReport direct = backtest(data.history, 300, 420);
    ASSERT_EQ(part.report->targets.size(), direct.targets.size());
    for (std::size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(part.report->methods[m].summary, direct.methods[m]) << m;
    }
    EXPECT_EQ(part.report->skipped, direct.skipped);

    // The record window's range: the latest drawings, never inside the early period.
    const RecordOutcome latest = recordBacktest(data.history, std::nullopt, 600, options, 1000);
    ASSERT_TRUE(latest.report);
    EXPECT_EQ(latest.report->from, report.early.until + 1);
    EXPECT_EQ(runs, 1);

    // Another history is run anew.
    std::vector<DrawRecord> shorter(data.history.begin(), data.history.end() - 1);
    const RecordOutcome again = recordBacktest(shorter, 300, 420, options);
    ASSERT_TRUE(again.report);
    EXPECT_EQ(runs, 2);
    for (std::size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(again.report->methods[m].summary, direct.methods[m]) << m;
    }

    // The live record runs no backtest: its verdict starts at its first honest prediction, and
    // the early drawings are the backtest's to tell.
    const test::TempFolder folder;
    test::writeHistory(folder.path(), data.history);
    test::PredictionWriter(folder.path()).write(1, PredictionRecord{});
    const RecordOutcome live = runLiveRecord(folder.path(), std::nullopt, std::nullopt);
    ASSERT_TRUE(live.report);
    EXPECT_FALSE(live.report->early.found);
    EXPECT_FALSE(live.report->includesEarly());
}

TEST(Verdict, HolmCountsEveryComparisonOfTheTable) {
    const std::vector<DrawRecord> history = test::historyFrom(test::sampleDrawings(120));
    const RecordOutcome outcome = recordBacktest(history, 14, 120);
    ASSERT_TRUE(outcome.report);
    const TableAdjustment holm = holmOfReport(*outcome.report);
    EXPECT_EQ(holm.comparisons, 22);  // two N3 methods of 2 + 3, two N4 methods of 2 + 4
    for (std::size_t m = 0; m < 4; ++m) {
        const MethodSummary& s = outcome.report->methods[m].summary;
        // Holm multiplies the smallest p-value by 22, the next by 21 and so on, keeping a running
        // maximum, so an adjusted value lies between the raw one and 22 times it, capped at 1.
        EXPECT_GE(holm.methods[m].straight, s.straightPValue);
        EXPECT_LE(holm.methods[m].straight, std::min(1.0, 22 * s.straightPValue));
    }
}

TEST(Verdict, TheLiveEvidenceStartsAtTheFirstStoredPredictionWhateverTheRange) {
    const std::vector<DrawRecord> history = test::historyFrom(test::sampleDrawings(120));
    const BacktestReport stored = backtest(history, 90, 110);
    // Slot t - 1 belongs to drawing t. Slots 89 to 109 get candidates; the others stay empty and
    // do not count, although their timing is Honest.
    std::vector<PredictionRecord> predictions(120);
    for (const BacktestTarget& t : stored.targets) {
        predictions[static_cast<std::size_t>(t.target - 1)].candidates = t.candidates;
    }
    std::vector<StoreTiming> timings(120, StoreTiming::Honest);
    const RecordReport whole = liveRecord(history, predictions, timings, 1, 120);
    EXPECT_EQ(whole.evidence.start, 90);
    EXPECT_EQ(whole.evidence.counted, 21);
    const Evidence expected = backtestEvidence(stored.targets, history);
    EXPECT_EQ(whole.evidence.logValue, expected.logValue);
    // Raising the lower end to 100 leaves the evidence starting at 90, but the upper end does cut
    // it: up to 95 it holds drawings 90 to 95, which is 6.
    const RecordReport part = liveRecord(history, predictions, timings, 100, 120);
    EXPECT_EQ(part.evidence.logValue, whole.evidence.logValue);
    EXPECT_EQ(liveRecord(history, predictions, timings, 1, 95).evidence.counted, 6);
}

TEST(Verdict, OnlyPredictionsStoredBeforeTheirDrawingCount) {
    const std::vector<DrawRecord> history = test::historyFrom(test::sampleDrawings(120));
    const BacktestReport stored = backtest(history, 90, 110);
    std::vector<PredictionRecord> predictions(120);
    for (const BacktestTarget& t : stored.targets) {
        predictions[static_cast<std::size_t>(t.target - 1)].candidates = t.candidates;
    }
    std::vector<StoreTiming> timings(120, StoreTiming::Honest);
    // Indexes 99, 100 and 104 are drawings 100, 101 and 105. Of the 21 stored predictions, 2 later
    // and 1 unknown drop out of both targets and evidence, leaving 18.
    timings[99] = StoreTiming::Later;
    timings[100] = StoreTiming::Later;
    timings[104] = StoreTiming::Unknown;
    const RecordReport some = liveRecord(history, predictions, timings, 1, 120);
    EXPECT_EQ(some.targets.size(), 18u);
    EXPECT_EQ(some.later, 2);
    EXPECT_EQ(some.unknown, 1);
    EXPECT_EQ(some.evidence.counted, 18);
    for (const BacktestTarget& t : some.targets) {
        EXPECT_NE(t.target, 100);
        EXPECT_NE(t.target, 105);
    }

    // Stored after every drawing, or without marks (an older folder): nothing counts, and the
    // evidence stays where it starts.
    const std::vector<StoreTiming> later(120, StoreTiming::Later);
    for (const RecordReport& none : {liveRecord(history, predictions, later, 1, 120),
                                     liveRecord(history, predictions, {}, 1, 120)}) {
        EXPECT_TRUE(none.targets.empty());
        // Adding the two tallies lets one check fit both records: the 21 predictions are still
        // reported, just not counted.
        EXPECT_EQ(none.later + none.unknown, 21);
        EXPECT_EQ(none.evidence.counted, 0);
        EXPECT_EQ(none.evidence.logValue, 0.0);
    }
}

}  // namespace
}  // namespace tevora
