// Damaged history and prediction files through every core operation that reads them. Each case
// must end in a defined result: the same texts, notices and file contents on a second run from the
// same files, no write to the history file except by a registration, and a registration either
// refused with both files as they were or stored with the drawing and its successor consistent.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <sstream>

#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "prediction/backtest.h"
#include "prediction/continuous_prediction.h"
#include "prediction/prediction_browse.h"
#include "prediction/prediction_sheet.h"
#include "registration/browse.h"
#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "reliability/history_invariants.h"
#include "statistics/range_tally.h"
#include "store/data_files.h"
#include "store/numbers.h"
#include "store/prediction_record.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using Bytes = std::vector<uint8_t>;

// The operations name drawings 30, 60 and 61 as literals and damaged uses the indexes 29 and 59,
// so a change here must be carried over to them.
constexpr int kStored = 60;

struct CorruptCase {
    std::string name;
    Bytes history;
    Bytes predictions;
};

// Predictions stored for drawings 1..61, so that every run and registration writes.
std::vector<PredictionRecord> storedPredictions() {
    std::vector<PredictionRecord> records;
    // One record beyond the last drawing, because registering a drawing resets the predictions of
    // its successor: drawing 60 goes with record 61.
    for (int n = 1; n <= kStored + 1; ++n) {
        records.push_back(resetPredictionRecord(n));
    }
    return records;
}

Bytes encodeAll(const std::vector<PredictionRecord>& records) {
    Bytes bytes;
    for (const PredictionRecord& r : records) {
        const PredictionRecordBytes b = encodePredictionRecord(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

// Drawings 30 and 60 (the last, which the windows show first) damaged by change.
CorruptCase damaged(std::string name, const std::function<void(DrawRecord&)>& change) {
    std::vector<DrawRecord> records = test::historyFrom(test::sampleDrawings(kStored));
    change(records[29]);
    change(records[59]);
    return {std::move(name), test::historyBytes(records), encodeAll(storedPredictions())};
}

template <std::size_t N>
void setAll(std::array<int16_t, N>& values, int16_t v) {
    values.fill(v);
}

// Builds the cases in groups: wrong file lengths, fields out of range in drawings 30 and 60, odd
// drawNo bytes in all records, and last a damaged prediction file beside a good history. They add
// up to 94, and the test runs each of them twice per operation, so a new loop here multiplies
// quickly.
std::vector<CorruptCase> corruptCases() {
    const Bytes good = test::historyBytes(test::historyFrom(test::sampleDrawings(kStored)));
    const Bytes predictions = encodeAll(storedPredictions());
    std::vector<CorruptCase> cases;
    cases.push_back({"empty file", {}, predictions});
    cases.push_back({"72 bytes", Bytes(good.begin(), good.begin() + 72), predictions});
    // The 60 whole records stay as they are. nextDrawing rounds down, so a tail shorter than a
    // record leaves the next drawing at 61.
    for (int tail = 1; tail <= 72; ++tail) {
        Bytes bytes = good;
        bytes.insert(bytes.end(), static_cast<std::size_t>(tail), uint8_t{0xA5});
        cases.push_back({"tail of " + std::to_string(tail) + " bytes", bytes, predictions});
    }
    {
        // More records than there are slots: the drawings beyond 10000 have no slot.
        Bytes bytes = good;
        // resize appends zero bytes: drawings 1 to 60 keep their records, 61 to 10050 become
        // records of zeros, and the next drawing is 10051.
        bytes.resize(10050 * kDrawRecordSize, 0);
        cases.push_back({"10050 records", bytes, predictions});
    }
    // 10 is the first value above a decimal digit and -1 the first below; the other two are the
    // int16_t limits, 32767 and -32768, where one step further no longer fits the type.
    for (int16_t v : {int16_t{10}, int16_t{0x7FFF}, int16_t{-1}, int16_t{-32768}}) {
        const std::string value = std::to_string(v);
        cases.push_back(damaged("digits " + value, [v](DrawRecord& r) {
            setAll(r.n3Digit, v);
            setAll(r.n4Digit, v);
        }));
        cases.push_back(damaged("codes " + value, [v](DrawRecord& r) {
            setAll(r.n3Code, v);
            setAll(r.n4Code, v);
        }));
        cases.push_back(damaged("transitions " + value, [v](DrawRecord& r) {
            setAll(r.n3Trans, v);
            setAll(r.n4Trans, v);
        }));
    }
    for (int16_t v : {int16_t{2}, int16_t{-1}}) {
        cases.push_back(damaged("flags " + std::to_string(v), [v](DrawRecord& r) {
            setAll(r.n3Odd, v);
            setAll(r.n3High, v);
            setAll(r.n4Odd, v);
            setAll(r.n4High, v);
        }));
    }
    const std::pair<const char*, DrawNoText> drawNos[] = {
        {"FF 80 00", {'\xFF', '\x80', '\0'}},
        {"82 A0 20 (CP932)", {'\x82', '\xA0', ' '}},
        {"E3 81 82 (UTF-8)", {'\xE3', '\x81', '\x82'}}};
    for (const auto& [bytes, drawNo] : drawNos) {
        std::vector<DrawRecord> records = test::historyFrom(test::sampleDrawings(kStored));
        for (DrawRecord& r : records) {
            r.drawNo = drawNo;
        }
        cases.push_back(
            {std::string("drawNo bytes ") + bytes, test::historyBytes(records), predictions});
    }
    for (char c : {'\0', '\xFF'}) {
        std::vector<PredictionRecord> stored = storedPredictions();
        // Indexes 29 and 60 hold the records of drawings 30 and 61, which the prediction
        // operations use as targets.
        for (PredictionRecord* r : {&stored[29], &stored[60]}) {
            r->candidates.fill(c);
            // Puts c in both bytes of the value: 0xFF * 0x101 is 0xFFFF, stored as -1, and 0 stays
            // 0. Where char is signed, leaving out the unsigned char step would give -1 * 0x101 =
            // -257, whose bytes are 0xFE and 0xFF.
            r->values.fill(static_cast<int16_t>(static_cast<unsigned char>(c) * 0x101));
            r->drawNo = {c, c, c};
        }
        Bytes bytes = encodeAll(stored);
        bytes.insert(bytes.end(), 30, static_cast<uint8_t>(c));  // and a partial tail
        cases.push_back({c == '\0' ? "predictions of NUL" : "predictions of 0xFF", good, bytes});
    }
    return cases;
}

// What an operation showed and left behind, as one comparable text.
class Trace {
  public:
    // The bar after each piece keeps the boundaries visible: "1" then "23" gives 1|23| while "12"
    // then "3" gives 12|3|. The other overloads build on this one.
    Trace& operator<<(std::string_view text) {
        out_ << text << '|';
        return *this;
    }
    Trace& operator<<(long long value) { return *this << std::to_string(value); }
    // A notice may name a data file; each attempt has its own folder (TempFolder's name).
    Trace& operator<<(const std::optional<Notice>& notice) {
        if (!notice) {
            return *this << "-";
        }
        static const std::string folder = "tevora-test-";
        std::string text = notice->text;
        // Replaces the 12 characters of the prefix and the 6 that follow it, at each occurrence,
        // in a copy of the text. The search resumes at the same place and still ends, since FOLDER
        // does not contain the prefix. If the part of the folder name after the prefix changes
        // length, the 6 must change with it.
        for (std::size_t at = text.find(folder); at != std::string::npos;
             at = text.find(folder, at)) {
            text.replace(at, folder.size() + 6, "FOLDER");
        }
        return *this << "notice" << notice->title << text << static_cast<long long>(notice->kind);
    }
    Trace& operator<<(const std::optional<RegistrationView>& view) {
        return view ? *this << view->kaiText << view->n4Text << view->n3Text : *this << "-";
    }
    Trace& operator<<(const PredictionView& view) {
        *this << view.txtkai << view.lbln3 << view.lbln4 << view.notice;
        for (const std::string& label : view.labels) {
            *this << label;
        }
        return *this;
    }
    Trace& operator<<(const TallyOutcome& tally) {
        *this << tally.gameIndicator << tally.notice;
        if (tally.cells) {
            for (const auto& column : tally.cells->digits) {
                for (const std::string& cell : column) {
                    *this << cell;
                }
            }
            for (const std::string& cell : tally.cells->totals) {
                *this << cell;
            }
            for (const auto* grid : {&tally.cells->oddEven, &tally.cells->smallLarge}) {
                for (const auto& column : *grid) {
                    for (const std::string& cell : column) {
                        *this << cell;
                    }
                }
            }
        }
        return *this;
    }
    std::string str() const { return out_.str(); }

  private:
    std::ostringstream out_;
};

// One run on files of its own: the constructor writes the case into a new folder and points a new
// AppState at it, so neither files nor memory carry over from an earlier run. history and
// predictions read the disk at each call and so show what an operation left.
struct Attempt {
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();

    explicit Attempt(const CorruptCase& c) {
        state->dataFolder = folder.path();
        test::writeBytes(folder.file("TEVORA.dat"), c.history);
        test::writeBytes(folder.file("TEVEXP.dat"), c.predictions);
    }
    Bytes history() const { return test::readBytes(folder.file("TEVORA.dat")); }
    Bytes predictions() const { return test::readBytes(folder.file("TEVEXP.dat")); }
};

constexpr std::array<int16_t, 4> kBrowseSteps = {kStepFastDown, kStepDown, kStepUp, kStepFastUp};

// Loads the window, then tries 5 starting texts with 4 steps, 20 moves on one AppState. 30 and 60
// are the drawings that damaged changes, 1 is the first, 61 is one past the last, and the empty
// text is no number at all.
void browse(Attempt& run, Trace& trace) {
    const BrowseOutcome loaded = loadRegistration(*run.state);
    trace << loaded.view << loaded.notice;
    for (const char* from : {"", "1", "30", "60", "61"}) {
        for (int16_t step : kBrowseSteps) {
            const BrowseOutcome outcome = browseDrawings(*run.state, from, step);
            trace << outcome.view << outcome.notice;
        }
    }
}

// Types the numbers and presses "登録" for drawing kai.
void enter(Attempt& run, Trace& trace, const std::string& kai, const std::string& n3,
           const std::string& n4) {
    // The code texts start empty and are filled from the typed digits before registerDrawing gets
    // the input.
    RegistrationInput input{kai, n3, n4, {}, {}};
    input.n3CodeTexts = changeN3Entry(*run.state, n3);
    input.n4CodeTexts = changeN4Entry(*run.state, n4);
    const RegistrationOutcome outcome = registerDrawing(*run.state, input);
    trace << outcome.stored << outcome.notice << static_cast<int>(outcome.markRed);
}

void predictionView(Attempt& run, Trace& trace) {
    const PredictionView opened = openPredictionView(*run.state);
    trace << opened;
    for (const char* from : {"", "30", "60", "61"}) {
        for (int16_t step : kBrowseSteps) {
            trace << browsePredictions(*run.state, from, static_cast<BrowseStep>(step));
        }
    }
}

void predict(Attempt& run, Trace& trace, PredictionRun which) {
    // The three runs share one state and one pair of files, so a later target starts from what the
    // earlier ones left and the order is part of the recorded result.
    for (const char* target : {"", "30", "61"}) {
        const PredictionRunOutcome outcome = runPrediction(*run.state, which, target);
        trace << outcome.txtkai << outcome.notice;
        for (const LabelText& label : outcome.labels) {
            trace << label.label << label.text;
        }
    }
}

void tallies(Attempt& run, Trace& trace) {
    const DefaultViewOutcome opened = defaultView(*run.state);
    trace << opened.startText << opened.endText << opened.tally;
    // The first range takes in drawings 30 and 60, the second a stretch around 30. The third, with
    // the checks skipped, passes limits far outside the 60 stored drawings.
    trace << rangeTally(*run.state, Game::N3, "1", "60", RangeChecks::Apply);
    trace << rangeTally(*run.state, Game::N4, "25", "31", RangeChecks::Apply);
    trace << rangeTally(*run.state, Game::N4, "-5", "10000", RangeChecks::Skip);
}

// The drawing after the last whole record of the case's history.
int nextDrawing(const CorruptCase& c) {
    // Integer division drops a partial last record. An empty file gives 1, 60 whole records give
    // 61.
    return static_cast<int>(c.history.size() / kDrawRecordSize) + 1;
}

void sheet(Attempt& run, Trace& trace) {
    trace << openPredictionView(*run.state);
    for (const char* target : {"", "30", "61"}) {
        const PredictionSheet printed = composePredictionSheet(*run.state, target);
        trace << printed.notice;
        for (const SheetLine& line : printed.lines) {
            trace << line.face << line.points << line.text;
        }
    }
}

void exportCsv(Attempt& run, Trace& trace) {
    const ExportOutcome outcome = exportHistory(*run.state);
    trace << outcome.csv << outcome.failure;
}

// Imports drawing 30 again with other digits and the drawing after the last.
void importCsv(Attempt& run, Trace& trace, int next) {
    // After 60 records the rows are 30 and 61; for the empty file they are 30 and then 1, so the
    // numbers need not rise.
    const std::string csv = "draw,n3,n4\n30,505,1234\n" + std::to_string(next) + ",123,4567\n";
    const ImportOutcome outcome = importHistory(*run.state, parseHistoryCsv(csv), true);
    trace << outcome.failure << outcome.failedDrawNo << outcome.counts.added
          << outcome.counts.skipped << outcome.counts.replaced;
    for (const CsvProblem& p : outcome.problems) {
        trace << p.line << p.reason;
    }
}

void backtestRange(Attempt& run, Trace& trace) {
    BacktestOptions options;
    // With two threads, a result that depends on how they interleave can show up as a difference
    // between the two traces.
    options.threads = 2;
    // 25 to 35 surrounds drawing 30, the range with an open start ends at 20, before the drawings
    // that damaged changes, and 50 to 70 includes drawing 60 and runs past the end.
    for (const auto& [from, to] : {std::pair<std::optional<int>, std::optional<int>>{25, 35},
                                   {std::nullopt, 20},
                                   {50, 70}}) {
        const BacktestOutcome outcome = runBacktest(*run.state, from, to, options);
        trace << outcome.notice;
        if (outcome.report) {
            for (const BacktestTarget& t : outcome.report->targets) {
                trace << t.target << std::string(t.candidates.begin(), t.candidates.end());
            }
            for (const MethodSummary& m : outcome.report->methods) {
                // The numeric overload of Trace takes long long, which would cut a fraction such
                // as 0.25 to 0; std::to_string keeps six decimals.
                trace << m.targets << m.straightHits << m.boxHits << m.columnHits[0]
                      << m.columnHits[3] << std::to_string(m.straightPValue);
            }
        }
    }
}

// An operation and the rule it is judged by. Leaving registers out declares that the history must
// stay byte for byte the same. A list permits a change, and once there is one, each drawing listed
// must be readable and carry its own number.
struct Operation {
    const char* name;
    // next is the drawing after the last whole record.
    std::function<void(Attempt&, Trace&, int next)> run;
    // The drawings the operation may store into the history; none for one that only reads.
    std::function<std::vector<int>(int next)> registers = [](int) { return std::vector<int>{}; };
};

// Picks the violations of the given drawings and their successors, whose transitions depend on
// them. The others are left out because old damage away from a registration may remain, such as
// that of drawing 60 after drawing 1 is registered.
std::vector<std::string> violationsAround(const Bytes& history, const std::vector<int>& drawings) {
    std::vector<std::string> found;
    for (const std::string& v : test::invariantViolations(history)) {
        for (int k : drawings) {
            for (int n : {k, k + 1}) {
                // The space after the number keeps "drawing 3 " from matching drawing 30.
                if (v.starts_with("drawing " + std::to_string(n) + " ")) {
                    found.push_back(v);
                }
            }
        }
    }
    return found;
}

// An operation that only reads the files.
template <class F>
std::function<void(Attempt&, Trace&, int)> reads(F f) {
    // Only drops next, which f does not take; nothing here holds f to reading. register_again and
    // register_first pass through it too, and it is their registers list that lets them change the
    // history.
    return [f](Attempt& run, Trace& t, int) { f(run, t); };
}

std::vector<Operation> operations() {
    const auto prediction = [](PredictionRun which) {
        return reads([which](Attempt& run, Trace& t) { predict(run, t, which); });
    };
    return {
        {"browse", reads(browse)},
        {"register_next",
         [](Attempt& run, Trace& t, int next) {
             enter(run, t, std::to_string(next), "123", "4567");
         },
         [](int next) { return std::vector<int>{next}; }},
        {"register_again",
         reads([](Attempt& run, Trace& t) { enter(run, t, "30", "505", "1234"); }),
         [](int) { return std::vector<int>{30}; }},
        {"register_first", reads([](Attempt& run, Trace& t) { enter(run, t, "1", "918", "2736"); }),
         [](int) { return std::vector<int>{1}; }},
        {"prediction_view", reads(predictionView)},
        {"approx_n3", prediction(PredictionRun::N3Approx)},
        {"approx_n4", prediction(PredictionRun::N4Approx)},
        {"accumulation_n3", prediction(PredictionRun::N3Accum)},
        {"accumulation_n4", prediction(PredictionRun::N4Accum)},
        {"continuous", reads([](Attempt& run, Trace& t) {
             for (const char* target : {"", "30"}) {
                 const ContinuousOutcome outcome = runContinuousPrediction(*run.state, target);
                 t << outcome.txtkai << outcome.notice;
                 // predictionSet is held in memory, so the file contents added to the trace later
                 // would not show it. Through unsigned char a byte 0xFF is recorded as 255, also
                 // where char is signed.
                 for (char c : run.state->predictionSet) {
                     t << static_cast<long long>(static_cast<unsigned char>(c));
                 }
             }
         })},
        {"tallies", reads(tallies)},
        {"sheet", reads(sheet)},
        {"export", reads(exportCsv)},
        {"import", importCsv,
         [](int next) {
             return std::vector<int>{30, next};
         }},
        {"backtest", reads(backtestRange)},
    };
}

class CorruptFiles : public testing::TestWithParam<std::string> {};

// Runs the operation named by the parameter twice on each case, from identical files in new
// folders, and compares the traces at the end. Each run is also judged alone, by comparing the
// files it left with those of the case.
TEST_P(CorruptFiles, EndInADefinedResultEveryTime) {
    std::vector<Operation> ops = operations();
    const auto op = std::find_if(ops.begin(), ops.end(),
                                 [&](const Operation& o) { return o.name == GetParam(); });
    ASSERT_NE(op, ops.end());
    for (const CorruptCase& c : corruptCases()) {
        SCOPED_TRACE(c.name);
        const int next = nextDrawing(c);
        const std::vector<int> registers = op->registers(next);
        std::array<std::string, 2> traces;
        for (std::string& text : traces) {
            Attempt run(c);
            Trace trace;
            op->run(run, trace, next);
            const Bytes history = run.history();
            const Bytes predictions = run.predictions();
            // The strings are built from iterator ranges, so NUL bytes do not cut them short and a
            // difference anywhere in the files reaches the comparison.
            trace << std::string(history.begin(), history.end())
                  << std::string(predictions.begin(), predictions.end());
            // Kept before the checks, since the continue statements below leave this pass early
            // and the comparison needs both texts.
            text = trace.str();

            if (registers.empty()) {
                EXPECT_EQ(history, c.history) << "only a registration writes the history";
                continue;
            }
            // An unchanged history is taken as a refusal, and then the predictions must be
            // untouched too. Any change counts as stored, and the checks below apply.
            if (history == c.history) {
                EXPECT_EQ(predictions, c.predictions) << "refused, yet the predictions changed";
                continue;
            }
            EXPECT_EQ(violationsAround(history, registers), std::vector<std::string>{});
            HistoryFile file(run.folder.path(), OpenMode::Read);
            // import lists two drawings, so once the history has changed both must be there;
            // storing just one of them fails.
            for (int k : registers) {
                DrawRecord record;
                ASSERT_TRUE(file.read(k, record));
                EXPECT_EQ(record.drawNo, drawNoText(std::to_string(k)));
            }
        }
        EXPECT_EQ(traces[0], traces[1]) << "a second run ended differently";
    }
}

// These names must match those in operations(). One that is missing there fails the ASSERT_NE
// above, but an operation missing here is not run and nothing reports it.
INSTANTIATE_TEST_SUITE_P(EveryOperation, CorruptFiles,
                         testing::Values("browse", "register_next", "register_again",
                                         "register_first", "prediction_view", "approx_n3",
                                         "approx_n4", "accumulation_n3", "accumulation_n4",
                                         "continuous", "tallies", "sheet", "export", "import",
                                         "backtest"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// Things in place of the history file that are no file at all: each operation gives its notice,
// at once, and writes nothing.
TEST(NotAFile, EveryOperationGivesANoticeInsteadOfWaitingOrWriting) {
    struct Kind {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Each kind goes wrong at a different point. A directory can be opened for reading but not
    // read, a plain open of a pipe for reading blocks until a writer comes, and none does here,
    // and a link to itself cannot be resolved.
    const Kind kinds[] = {
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"named pipe",
         [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"symbolic link to itself",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink(p, p); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        test::TempFolder folder;
        kind.make(folder.file("TEVORA.dat"));
        // The prediction file is a good one, so the notices expected below come from the history
        // path, and the comparison at the end shows a write by any of the calls.
        const Bytes predictions = encodeAll(storedPredictions());
        test::writeBytes(folder.file("TEVEXP.dat"), predictions);
        auto state = std::make_unique<AppState>();
        state->dataFolder = folder.path();

        EXPECT_TRUE(loadRegistration(*state).notice);
        EXPECT_TRUE(browseDrawings(*state, "5", kStepUp).notice);
        EXPECT_TRUE(openPredictionView(*state).notice);
        RegistrationInput input{"1", "123", "4567", {}, {}};
        input.n3CodeTexts = changeN3Entry(*state, input.n3Text);
        input.n4CodeTexts = changeN4Entry(*state, input.n4Text);
        EXPECT_FALSE(registerDrawing(*state, input).stored);
        EXPECT_TRUE(runPrediction(*state, PredictionRun::N3Accum, "61").notice);
        EXPECT_TRUE(defaultView(*state).tally.notice);
        EXPECT_TRUE(exportHistory(*state).failure);
        EXPECT_TRUE(
            importHistory(*state, parseHistoryCsv("draw,n3,n4\n1,123,4567\n"), false).failure);
        EXPECT_EQ(test::readBytes(folder.file("TEVEXP.dat")), predictions);
    }
}

}  // namespace
}  // namespace tevora
