/*
 * Checks the backtest against answers reached another way: hits and chances against worked tables
 * and a count over all winning numbers, candidates against continuous prediction, and hit totals
 * against the combination texts. The small tests hand compareCandidates a set and a drawing made
 * in place; the larger ones call backtest on generated records or runBacktest on a HistoryFolder,
 * whose state and files must describe the same drawings. Report targets are in ascending order, so
 * with nothing skipped a target sits at its number minus the start. A refused or failed backtest
 * gives a notice and no report.
 */
#include "prediction/backtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "prediction/combination_text.h"
#include "store/data_files.h"
#include "store/numbers.h"
#include "store/prediction_store.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

// A set whose block of method holds the candidates, first candidates then second ones, each
// highest column first ("12" "34" "56" for N3: hundreds 1/2, tens 3/4, ones 5/6).
PredictionSet setWith(PredictionRun method, const std::string& columns) {
    // Starting from a reset record keeps the blocks of the other methods at their reset value, so
    // the digits under test stand in one block only.
    PredictionSet set = resetPredictionRecord(1).candidates;
    const int block = runInfo(method).block;
    // Two characters per column: "123456" gives n = 3 for N3, "11233456" gives n = 4 for N4.
    const std::size_t n = columns.size() / 2;
    for (std::size_t c = 0; c < n; ++c) {
        // "123456" puts 1 3 5 at block + 0 to 2 and 2 4 6 at block + 3 to 5: the tables read by
        // column, the set by candidate rank.
        set[block + c] = columns[2 * c];
        set[block + n + c] = columns[2 * c + 1];
    }
    return set;
}

// Builds a drawing from digit text. The strings must have at least 3 and 4 characters, since the
// loops index them without a check. The other fields keep their defaults, and a test of one game
// passes zeros for the other.
DrawRecord winning(const std::string& n3, const std::string& n4) {
    DrawRecord record;
    for (std::size_t c = 0; c < 3; ++c) {
        record.n3Digit[c] = static_cast<int16_t>(n3[c] - '0');
    }
    for (std::size_t c = 0; c < 4; ++c) {
        record.n4Digit[c] = static_cast<int16_t>(n4[c] - '0');
    }
    return record;
}

// Columns run from the highest place down, and the fourth stays false for N3, which has three. A
// straight hit is not also a box hit, so at most one of the two flags is true.
struct HitCase {
    const char* name;
    PredictionRun method;
    const char* candidates;
    const char* n3;
    const char* n4;
    bool straight;
    bool box;
    std::array<bool, 4> column;
};

TEST(Backtest, ClassifiesHits) {
    const HitCase cases[] = {
        {"straight",
         PredictionRun::N3Approx,
         "123456",
         "246",
         "0000",
         true,
         false,
         {true, true, true, false}},
        {"box of another order",
         PredictionRun::N3Accum,
         "123456",
         "531",
         "0000",
         false,
         true,
         {false, true, false, false}},
        {"box with one column right",
         PredictionRun::N3Approx,
         "123456",
         "153",
         "0000",
         false,
         true,
         {true, false, false, false}},
        {"columns without box",
         PredictionRun::N3Approx,
         "123456",
         "139",
         "0000",
         false,
         false,
         {true, true, false, false}},
        {"N4 one column",
         PredictionRun::N4Approx,
         "11233456",
         "000",
         "9399",
         false,
         false,
         {false, true, false, false}},
        {"N4 straight with a repeated candidate",
         PredictionRun::N4Accum,
         "11233456",
         "000",
         "1346",
         true,
         false,
         {true, true, true, true}},
        {"N4 box with a repeated candidate",
         PredictionRun::N4Accum,
         "11233456",
         "000",
         "6431",
         false,
         true,
         {false, false, true, false}},
        {"reset candidates never hit",
         PredictionRun::N4Accum,
         "--------",
         "000",
         "0000",
         false,
         false,
         {false, false, false, false}},
    };
    // "11233456" offers thousands 1/1, hundreds 2/3, tens 3/4 and ones 5/6. Against 6431 only the
    // tens agree, but the digits are those of the combination 1346, so it is a box hit with one
    // column. Against 9399 the hundreds digit 3 counts as a column hit on its own.
    for (const HitCase& c : cases) {
        const CandidateComparison result =
            compareCandidates(setWith(c.method, c.candidates), c.method, winning(c.n3, c.n4));
        // This holds for the all-dash case too: a set without digits is still compared, it just
        // hits nothing.
        EXPECT_TRUE(result.evaluated) << c.name;
        EXPECT_EQ(result.straight, c.straight) << c.name;
        EXPECT_EQ(result.box, c.box) << c.name;
        EXPECT_EQ(result.column, c.column) << c.name;
    }
}

TEST(Backtest, WinningNumberWithADamagedDigitIsNotEvaluated) {
    DrawRecord record = winning("123", "1234");
    // 12 is no decimal digit, so N3 cannot be judged for this drawing. The N4 digits of the same
    // record are intact and N4 is still evaluated: damage in one game does not take the other out.
    record.n3Digit[1] = 12;
    EXPECT_FALSE(compareCandidates(setWith(PredictionRun::N3Approx, "112233"),
                                   PredictionRun::N3Approx, record)
                     .evaluated);
    EXPECT_TRUE(compareCandidates(setWith(PredictionRun::N4Approx, "11223344"),
                                  PredictionRun::N4Approx, record)
                    .evaluated);
}

// The expected chances come from distinct values. Straight is combinations / 1000 for N3 and /
// 10000 for N4, box is the count of other orders over the same total, and a column is its distinct
// digits / 10, so two equal candidates give 0.1 and not 0.2.
struct ChanceCase {
    const char* name;
    PredictionRun method;
    const char* candidates;
    int combinations;
    double straight;
    double box;
    std::array<double, 4> column;
};

TEST(Backtest, RandomChancesFollowTheDistinctCombinations) {
    const ChanceCase cases[] = {
        // Hundreds twice 1: four combinations 124 125 134 135, each with five other orders.
        {"identical candidates in a column",
         PredictionRun::N3Approx,
         "112345",
         4,
         0.004,
         0.020,
         {0.1, 0.2, 0.2, 0.0}},
        {"eight distinct", PredictionRun::N3Accum, "123456", 8, 0.008, 0.040, {0.2, 0.2, 0.2, 0}},
        // 111 114 131 134 211 214 231 234: orders 1+3+3+6+3+6+6+6 = 34, less the 8 themselves.
        {"repeated digits", PredictionRun::N3Approx, "121314", 8, 0.008, 0.026, {0.2, 0.2, 0.2, 0}},
        {"N4 one combination",
         PredictionRun::N4Approx,
         "11223344",
         1,
         0.0001,
         0.0023,
         {0.1, 0.1, 0.1, 0.1}},
        {"N4 a column without digits",
         PredictionRun::N4Accum,
         "12--4556",
         0,
         0.0,
         0.0,
         {0.2, 0.0, 0.2, 0.2}},
    };
    for (const ChanceCase& c : cases) {
        const PredictionSet set = setWith(c.method, c.candidates);
        const CandidateComparison result = compareCandidates(set, c.method, winning("000", "0000"));
        // "11223344" gives the single combination 1234 with 24 orders, so box is 23 / 10000 =
        // 0.0023. In "12--4556" the hundreds have no digit, so no combination is complete and both
        // chances are 0, while the other columns keep their 0.2.
        EXPECT_EQ(result.combinations, c.combinations) << c.name;
        EXPECT_DOUBLE_EQ(result.straightChance(), c.straight) << c.name;
        EXPECT_DOUBLE_EQ(result.boxChance(), c.box) << c.name;
        for (std::size_t p = 0; p < 4; ++p) {
            EXPECT_DOUBLE_EQ(result.columnChance(p), c.column[p]) << c.name << " column " << p;
        }

        // The chances are the shares of all winning numbers that hit.
        const bool n3 = runInfo(c.method).game == Game::N3;
        const int numbers = n3 ? 1000 : 10000;
        int straight = 0;
        int box = 0;
        for (int n = 0; n < numbers; ++n) {
            // Adding 1000 or 10000 and cutting the first character keeps the leading zeros: 7
            // becomes 1007 and then "007", or 10007 and then "0007".
            const std::string digits =
                n3 ? decimalText(1000 + n).substr(1) : decimalText(10000 + n).substr(1);
            const CandidateComparison hit = compareCandidates(
                set, c.method, n3 ? winning(digits, "0000") : winning("000", digits));
            // Each possible number is tried once, so the counts are exact shares and not samples.
            // For "121314" the 34 orders split into 8 straight and 26 box hits, 0.008 and 0.026.
            straight += hit.straight ? 1 : 0;
            box += hit.box ? 1 : 0;
        }
        EXPECT_DOUBLE_EQ(straight / static_cast<double>(numbers), c.straight) << c.name;
        EXPECT_DOUBLE_EQ(box / static_cast<double>(numbers), c.box) << c.name;
    }
}

// A data folder with a sample history and a prediction file that takes stores.
struct HistoryFolder {
    // Declared first and so destroyed last: the folder outlives the state that points to it.
    test::TempFolder folder;
    std::vector<DrawRecord> records;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();

    explicit HistoryFolder(int drawings)
        : records(test::historyFrom(test::sampleDrawings(drawings))) {
        test::writeHistory(folder.path(), records);
        // The state has to name the folder and the number of drawings just written before it is
        // passed to resetPredictions.
        state->dataFolder = folder.path();
        state->recordCount = drawings;
        resetPredictions(*state, 1, true);
    }
};

TEST(Backtest, CandidatesEqualThoseOfContinuousPrediction) {
    HistoryFolder data(160);
    // Read after the constructor has reset the prediction file, so a difference later on can only
    // come from the backtest.
    const std::vector<uint8_t> predictionsBefore =
        test::readBytes(data.folder.file(std::string(kPredictionFileName)));
    // With no bounds given the range is 14 to the last drawing: 160 - 14 + 1 = 147 targets.
    const BacktestOutcome outcome =
        runBacktest(*data.state, std::nullopt, std::nullopt, BacktestOptions{1, nullptr});
    ASSERT_TRUE(outcome.report);
    const BacktestReport& report = *outcome.report;
    EXPECT_EQ(report.from, 14);
    EXPECT_EQ(report.to, 160);
    ASSERT_EQ(report.targets.size(), 147u);
    // Nothing reaches either file.
    EXPECT_EQ(test::readBytes(data.folder.file(std::string(kPredictionFileName))),
              predictionsBefore);

    // First of a chunk, inside one (counters grown), first of the next, the last.
    for (int target : {14, 15, 50, 77, 78, 141, 160}) {
        // A new folder for each target keeps the state and stored candidates of one prediction out
        // of the next. All 160 drawings are registered even when 50 is the target, so both ways
        // must take the same past for it.
        HistoryFolder press(160);
        runContinuousPrediction(*press.state, decimalText(target));
        const BacktestTarget& t = report.targets[static_cast<std::size_t>(target - 14)];
        EXPECT_EQ(t.target, target);
        EXPECT_EQ(t.candidates, press.state->predictionSet) << "target " << target;
    }
}

// Equal sorted digits mean the same number in some order, repeats included: 6431 and 1346 both
// become 1346, while 1134 and 1344 stay different.
std::string sortedText(std::string text) {
    std::sort(text.begin(), text.end());
    return text;
}

TEST(Backtest, CountsAgreeWithTheCombinationsShown) {
    HistoryFolder data(400);
    // 14 to 400 makes 387 targets. None may be skipped, as each method's summary is expected to
    // count them all.
    const BacktestReport report = backtest(data.records, 14, 400, BacktestOptions{2, nullptr});
    for (std::size_t m = 0; m < 4; ++m) {
        const PredictionRunInfo& run = runInfo(kContinuousOrder[m]);
        const bool n3 = run.game == Game::N3;
        int straight = 0;
        int box = 0;
        for (const BacktestTarget& t : report.targets) {
            // Drawing numbers start at 1 and the vector at 0.
            const DrawRecord& won = data.records[static_cast<std::size_t>(t.target - 1)];
            std::string number;
            // The digit arrays have different lengths, 3 and 4; the spans give both branches of
            // the conditional one type.
            for (int16_t d : n3 ? std::span<const int16_t>(won.n3Digit)
                                : std::span<const int16_t>(won.n4Digit)) {
                number += static_cast<char>('0' + d);
            }
            std::istringstream shown;
            std::string all;
            for (int label : run.labels) {
                all += combinationText(t.candidates, label) + " ";
            }
            shown.str(all);
            bool isStraight = false;
            bool isBox = false;
            // Extraction splits at blanks, so padded N3 texts read like N4 ones. The flags are per
            // target, so a combination shown twice because of equal candidates still counts as one
            // hit.
            for (std::string combination; shown >> combination;) {
                isStraight = isStraight || combination == number;
                isBox = isBox || sortedText(combination) == sortedText(number);
            }
            straight += isStraight ? 1 : 0;
            // A target with a straight hit is left out of the box count, even when another shown
            // combination has the same digits.
            box += isBox && !isStraight ? 1 : 0;
        }
        const MethodSummary& summary = report.methods[m];
        EXPECT_EQ(summary.method, kContinuousOrder[m]);
        EXPECT_EQ(summary.targets, 387) << "method " << m;
        EXPECT_EQ(summary.straightHits, straight) << "method " << m;
        EXPECT_EQ(summary.boxHits, box) << "method " << m;
    }
}

TEST(Backtest, MissingAndDamagedDrawingsAreNoTargets) {
    std::vector<DrawRecord> history = test::historyFrom(test::sampleDrawings(80));
    // Computed before the history is changed below, as the reference for the targets ahead of the
    // hole.
    const BacktestReport whole = backtest(history, 30, 60, BacktestOptions{1, nullptr});
    for (int n = 40; n <= 44; ++n) {
        history[static_cast<std::size_t>(n - 1)] = DrawRecord{};  // missing: would read as 000
    }
    history[49].n4Digit[2] = 10;  // damaged
    const BacktestReport report = backtest(history, 30, 60, BacktestOptions{1, nullptr});
    // 45 holds codes made from the 44 that is gone, so the check finds it damaged too.
    EXPECT_EQ(report.skipped, 7);
    std::vector<int> targets;
    for (const BacktestTarget& t : report.targets) {
        targets.push_back(t.target);
    }
    std::vector<int> expected;
    for (int n = 30; n <= 60; ++n) {
        // Of the 31 targets from 30 to 60, 40 to 45 and 50 drop out, which makes 7 skipped and 24
        // left. 51 stays a target although drawing 50 just before it is damaged.
        if ((n < 40 || n > 45) && n != 50) {
            expected.push_back(n);
        }
    }
    EXPECT_EQ(targets, expected);
    for (std::size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(report.methods[m].targets, 24) << m;
        EXPECT_EQ(report.comparisons[m].size(), 24u) << m;
    }
    // The targets before the hole are predicted as before; those after it from the history as
    // stored, as "連続予想" would.
    for (std::size_t i = 0; i < 10; ++i) {
        // Targets 30 to 39 precede the first skipped one, so index i names the same target in both
        // reports.
        EXPECT_EQ(report.targets[i].candidates, whole.targets[i].candidates) << i;
    }
}

TEST(Backtest, ResultDoesNotDependOnTheThreads) {
    HistoryFolder data(300);
    const BacktestReport single = backtest(data.records, 20, 300, BacktestOptions{1, nullptr});
    for (int threads : {2, 3, 8}) {
        int lastDone = 0;
        int calls = 0;
        const BacktestReport spread =
            backtest(data.records, 20, 300, BacktestOptions{threads, [&](int done, int total) {
                                                                // The total is the whole range, 300 - 20 + 1 = 281,
                                                                // whatever the number of threads. The finished count
                                                                // may repeat but never fall. The counters are plain
                                                                // ints, so the test relies on these calls not
                                                                // overlapping.
                                                                EXPECT_EQ(total, 281);
                                                                EXPECT_GE(done, lastDone);
                                                                lastDone = done;
                                                                ++calls;
                                                            }});
        EXPECT_EQ(lastDone, 281) << threads << " threads";
        // How often progress is reported is left open; only the last report must reach 281.
        EXPECT_GE(calls, 1);
        // An assertion and not an expectation, because the loop below indexes both lists by the
        // size of one.
        ASSERT_EQ(spread.targets.size(), single.targets.size());
        for (std::size_t i = 0; i < single.targets.size(); ++i) {
            EXPECT_EQ(spread.targets[i].candidates, single.targets[i].candidates)
                << threads << " threads, target " << single.targets[i].target;
        }
        EXPECT_EQ(spread.methods, single.methods) << threads << " threads";
    }
}

struct RangeCase {
    const char* name;
    int drawings;
    std::optional<int> from;
    std::optional<int> to;
    const char* notice;  // nullptr when the backtest runs
};

TEST(Backtest, ChecksTheRange) {
    const RangeCase cases[] = {
        {"defaults", 30, std::nullopt, std::nullopt, nullptr},
        {"one target", 30, 30, 30, nullptr},
        {"from before 14", 30, 13, std::nullopt, "開始抽選回は14から30の間で指定して下さい。"},
        {"from past the last", 30, 31, std::nullopt, "開始抽選回は14から30の間で指定して下さい。"},
        {"to before from", 30, 20, 19, "終了抽選回は20から30の間で指定して下さい。"},
        {"to past the last", 30, std::nullopt, 31, "終了抽選回は14から30の間で指定して下さい。"},
        {"too few drawings", 13, std::nullopt, std::nullopt,
         "バックテストには14回以上の抽選結果の登録が必要です。"},
    };
    for (const RangeCase& c : cases) {
        HistoryFolder data(c.drawings);
        const BacktestOutcome outcome =
            runBacktest(*data.state, c.from, c.to, BacktestOptions{1, nullptr});
        // The start sets the lower limit of the end: from 20 to 19 is refused with 20 to 30, while
        // an end of 31 without a start is refused with 14 to 30. The cases that run have 30
        // drawings, hence value_or(30): the defaults give 17 targets, 30 to 30 gives 1.
        if (c.notice == nullptr) {
            EXPECT_FALSE(outcome.notice) << c.name;
            ASSERT_TRUE(outcome.report) << c.name;
            EXPECT_EQ(outcome.report->targets.size(),
                      static_cast<std::size_t>(c.to.value_or(30) - c.from.value_or(14) + 1))
                << c.name;
        } else {
            EXPECT_FALSE(outcome.report) << c.name;
            ASSERT_TRUE(outcome.notice) << c.name;
            EXPECT_EQ(outcome.notice->title, "注意") << c.name;
            EXPECT_EQ(outcome.notice->text, c.notice) << c.name;
            EXPECT_EQ(outcome.notice->kind, NoticeKind::Refused) << c.name;
        }
    }
}

TEST(Backtest, MissingHistoryFileIsANotice) {
    test::TempFolder folder;
    auto state = std::make_unique<AppState>();
    // The subfolder is not created, so there is no history to open. The notice has the same title
    // as a refused range; its kind tells the two apart.
    state->dataFolder = folder.path() / "missing";
    const BacktestOutcome outcome = runBacktest(*state, std::nullopt, std::nullopt);
    EXPECT_FALSE(outcome.report);
    ASSERT_TRUE(outcome.notice);
    EXPECT_EQ(outcome.notice->title, "注意");
    EXPECT_EQ(outcome.notice->kind, NoticeKind::FileFailure);
}

}  // namespace
}  // namespace tevora
