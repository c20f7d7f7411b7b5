/*
 * Checks that a recorded backtest gives the same targets and scores as a plain one, and that the
 * live record scores stored predictions the same way. The method record tests run on a history in
 * memory. The live record tests share a fixture that writes history, predictions and store marks
 * into a temporary folder, keeps the matching backtest in memory, and lets runLiveRecord read the
 * folder. Drawing n sits at history[n - 1], its prediction at backtested[n - 14].
 */
#include "record/live_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "prediction/combination_text.h"
#include "record/evidence.h"
#include "record/method_record.h"
#include "store/data_files.h"
#include "store/store_marks.h"
#include "support/data_file_writer.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

// The size check is an ASSERT, so it leaves before the loop could index past the shorter list. It
// returns from this helper only, not from the calling test.
void expectSameTargets(const std::vector<BacktestTarget>& a, const std::vector<BacktestTarget>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].target, b[i].target);
        EXPECT_EQ(a[i].candidates, b[i].candidates) << a[i].target;
    }
}

TEST(MethodRecord, PiecesAndScoresAgreeWithTheBacktest) {
    const std::vector<DrawRecord> history = test::historyFrom(test::sampleDrawings(220));
    const BacktestReport whole = backtest(history, 14, 220);
    RecordRunOptions options;
    // With one worker the pieces finish one after another, so lastDone needs no lock and done can
    // only grow. 14 to 220 inclusive makes 220 - 14 + 1 = 207 targets.
    options.threads = 1;
    int lastDone = 0;
    options.progress = [&lastDone](int done, int total) {
        EXPECT_GE(done, lastDone);
        EXPECT_EQ(total, 207);
        lastDone = done;
    };
    const RecordOutcome outcome = recordBacktest(history, std::nullopt, std::nullopt, options);
    ASSERT_TRUE(outcome.report);
    EXPECT_EQ(lastDone, 207);
    expectSameTargets(outcome.report->targets, whole.targets);
    for (std::size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(outcome.report->methods[m].summary, whole.methods[m]) << m;
        // A lower bound: at least one straight ticket for each of the 207 targets, however many
        // combinations a prediction holds.
        EXPECT_GE(outcome.report->methods[m].money.straight.tickets, 207);
    }
}

TEST(MethodRecord, CancelStopsBetweenPieces) {
    const std::vector<DrawRecord> history = test::historyFrom(test::sampleDrawings(300));
    std::atomic<bool> cancel{false};
    RecordRunOptions options;
    options.threads = 1;
    options.cancel = &cancel;
    // One worker reports after each piece of 64 targets; cancelled at the first report, it
    // takes no second piece.
    std::vector<int> reported;
    options.progress = [&](int done, int total) {
        EXPECT_EQ(total, 287);
        reported.push_back(done);
        cancel = true;
    };
    const RecordOutcome outcome = recordBacktest(history, 14, 300, options);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.report);
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(reported, std::vector<int>{64});

    // Cancelled before it starts, the run predicts nothing.
    reported.clear();
    const RecordOutcome early = recordBacktest(history, 14, 300, options);
    EXPECT_TRUE(early.cancelled);
    EXPECT_TRUE(reported.empty());
}

// The start has to lie between 14 and the last drawing, the end between the chosen start and the
// last drawing, so 20 to 41 is answered with 20 to 40. With 13 drawings no start is possible, and
// that gets its own notice.
TEST(MethodRecord, RefusedRanges) {
    const std::vector<DrawRecord> history = test::historyFrom(test::sampleDrawings(40));
    EXPECT_EQ(recordBacktest(history, 13, 20).notice->text,
              "開始抽選回は14から40の間で指定して下さい。");
    EXPECT_EQ(recordBacktest(history, 20, 41).notice->text,
              "終了抽選回は20から40の間で指定して下さい。");
    EXPECT_EQ(recordBacktest(std::span(history).first(13), {}, {}).notice->text,
              "バックテストには14回以上の抽選結果の登録が必要です。");
}

TEST(MethodRecord, ExcessBandReachesUpToTheEvidenceBoundary) {
    // The same eight combinations every time: the boundary is where the straight evidence of
    // that many hits reaches 20, and the line touches it exactly when the evidence has.
    const std::vector<DrawRecord> history = test::historyFrom(test::sampleDrawings(400));
    // The digits 123456 give two choices for each place, 1 or 4, 2 or 5, 3 or 6: eight
    // combinations and a straight chance of 8/1000 = 0.008.
    PredictionSet set = resetPredictionRecord(1).candidates;
    const char* n3 = "123456";
    std::copy(n3, n3 + 6, set.begin() + kN3ApproxBlock);
    std::vector<BacktestTarget> targets;
    for (int t = 1; t <= 400; ++t) {
        targets.push_back({t, set});
    }
    const std::vector<ExcessPoint> series =
        excessSeries(PredictionRun::N3Approx, HitKind::Straight, targets, history);
    ASSERT_EQ(series.size(), 400u);
    const MethodRecord record = scoreMethod(PredictionRun::N3Approx, targets, history);
    EXPECT_NEAR(series.back().excess, record.summary.straightHits - record.summary.expectedStraight,
                1e-9);
    const std::vector<DrawingTrials> trials(400, DrawingTrials{1, {0.008}});
    const std::vector<std::optional<int>> boundary =
        evidenceBoundary(EvidenceKind::Straight, trials);
    for (const int n : {1, 50, 400}) {
        const ExcessPoint& p = series[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(p.low, 0.0);
        ASSERT_EQ(p.bounded, boundary[static_cast<std::size_t>(n - 1)].has_value()) << n;
        if (p.bounded) {
            // Excess is hits minus expected hits, so the boundary count is lowered by 0.008 for
            // each drawing: by 0.4 at n = 50 and by 3.2 at n = 400.
            EXPECT_NEAR(p.high, *boundary[static_cast<std::size_t>(n - 1)] - 0.008 * n, 1e-9);
            // k hits by n: the evidence of the mixture at the boundary reaches 20, one fewer not.
            const int k = *boundary[static_cast<std::size_t>(n - 1)];
            // A hit multiplies a bet's evidence by r and a miss by (1 - 0.008 r) / 0.992, so the
            // expected factor is 1 when the true chance is 0.008. The mixture is a plain average,
            // and dividing by 4 relies on kHitBets holding four bets.
            auto evidence = [n](int hits) {
                double sum = 0.0;
                for (double r : kHitBets) {
                    sum += std::pow(r, hits) * std::pow((1 - r * 0.008) / 0.992, n - hits);
                }
                return sum / 4.0;
            };
            EXPECT_GE(evidence(k), 20.0) << n;
            EXPECT_LT(evidence(k - 1), 20.0) << n;
        }
    }
    EXPECT_TRUE(series.back().bounded);
}

// A prediction file whose records 30..60 hold what "連続予想" would have stored, with the faults
// that keep a drawing out of the live record.
class LiveRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        history = test::historyFrom(test::sampleDrawings(80));
        // A damaged drawing: its prediction cannot be scored.
        history[44].n3Digit[0] = 12;
        // Written after the damage, so the files agree with the history the tests score against.
        test::writeHistory(folder.path(), history);
        // The damaged drawing is no target of the backtest; its prediction is that of 44.
        const BacktestReport report = backtest(history, 14, 80);
        EXPECT_EQ(report.skipped, 1);
        for (const BacktestTarget& t : report.targets) {
            backtested.push_back(t);
            if (t.target == 44) {
                // Fills the gap of the skipped target, so that index n - 14 stays right for each n
                // from 14 to 80: 66 targets plus this one make 67.
                backtested.push_back({45, t.candidates});
            }
        }
        ASSERT_EQ(backtested.size(), 67u);
        test::PredictionWriter file(folder.path());
        std::map<int, StoreMark> marks;  // every prediction was stored before its drawing
        for (int n = 1; n <= 60; ++n) {
            PredictionRecord record;
            if (n >= 30) {
                record = storedPredictionRecord(n, backtested[n - 14].candidates, {});
            }
            if (n == 35) {
                record = resetPredictionRecord(n);
            }
            if (n == 37) {
                // Only "予想３－１" was run for it.
                PredictionSet set{};
                // The first six characters are two digits for each of three places. The rest of
                // the set stays zero, so no other method can be scored for 37.
                std::copy_n(backtested[n - 14].candidates.begin(), 6, set.begin());
                record = storedPredictionRecord(n, set, {});
            }
            ASSERT_TRUE(file.write(n, record));
            // The digest has to come from the record as written, after the replacements for 35 and
            // 37, or the mark would belong to other contents.
            marks[n] = {true, predictionDigest(record)};
        }
        // The stream is a temporary: the marks are flushed and closed when this statement ends,
        // before a test reads the folder.
        std::ofstream(folder.file(std::string(kStoreMarkFileName)), std::ios::binary)
            << storeMarkText(marks);
    }

    // The backtest's targets that the live record should score for method.
    std::vector<BacktestTarget> expectedFor(PredictionRun method) const {
        std::vector<BacktestTarget> out;
        for (int n = 30; n <= 60; ++n) {
            if (n == 35 || n == 45 || (n == 37 && method != PredictionRun::N3Approx)) {
                continue;
            }
            out.push_back(backtested[n - 14]);
        }
        return out;
    }

    test::TempFolder folder;
    std::vector<DrawRecord> history;
    std::vector<BacktestTarget> backtested;
};

TEST_F(LiveRecordTest, CountsOnlyWholePredictionsOfWholeDrawings) {
    const RecordOutcome outcome = runLiveRecord(folder.path(), std::nullopt, std::nullopt);
    ASSERT_TRUE(outcome.report) << outcome.notice->text;
    const RecordReport& report = *outcome.report;
    EXPECT_EQ(report.from, 1);
    EXPECT_EQ(report.to, 80);
    std::vector<int> drawings;
    for (const BacktestTarget& t : report.targets) {
        drawings.push_back(t.target);
    }
    std::vector<int> expected;
    // Drawing 37 stays among the report's targets although just one method can be scored for it.
    for (int n = 30; n <= 60; ++n) {
        if (n != 35 && n != 45) {
            expected.push_back(n);
        }
    }
    EXPECT_EQ(drawings, expected);
    for (std::size_t m = 0; m < 4; ++m) {
        const PredictionRun method = kContinuousOrder[m];
        const std::vector<BacktestTarget> scored = expectedFor(method);
        EXPECT_EQ(report.methods[m].summary.targets, static_cast<int>(scored.size()));
        EXPECT_EQ(report.methods[m], scoreMethod(method, scored, history)) << m;
    }
    // Straight hits of "予想３－１", counted from the texts of its result labels.
    int hits = 0;
    // A second route to the hit count without the scoring code: the drawn digits are looked up in
    // the label texts, and a drawing adds at most one.
    for (const BacktestTarget& t : expectedFor(PredictionRun::N3Approx)) {
        const std::string drawn = n3DigitText(history[t.target - 1]);
        const std::string labels =
            combinationText(t.candidates, 4) + combinationText(t.candidates, 5);
        hits += labels.find(drawn) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(report.methods[0].summary.straightHits, hits);
}

TEST_F(LiveRecordTest, RangeAndNextTarget) {
    const RecordOutcome part = runLiveRecord(folder.path(), 31, 34);
    ASSERT_TRUE(part.report);
    EXPECT_EQ(part.report->targets.size(), 4u);
    // The live record may start at drawing 1, where the backtest needs 14, so 0 is the nearest
    // start that is refused.
    EXPECT_EQ(runLiveRecord(folder.path(), 0, 10).notice->text,
              "開始抽選回は1から80の間で指定して下さい。");

    // Drawing 81 has no stored prediction; one stored for it shows its odds.
    EXPECT_EQ(nextTargetOdds(history, {}).target, 81);
    std::vector<PredictionRecord> predictions(81);
    predictions[80] = storedPredictionRecord(81, backtested[0].candidates, {});
    // One missing digit in its block is enough to leave the fourth method without odds, while the
    // first keeps its own.
    predictions[80].candidates[kN4AccumBlock] = '-';
    const NextTargetOdds odds = nextTargetOdds(history, predictions);
    ASSERT_TRUE(odds.methods[0]);
    EXPECT_FALSE(odds.methods[3]);
    EXPECT_EQ(odds.methods[0]->numbers, 1000);
    EXPECT_EQ(odds.methods[0]->straightNumbers, odds.methods[0]->straightTickets);
}

}  // namespace
}  // namespace tevora
