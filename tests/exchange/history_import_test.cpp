/*
 * Checks that importing a CSV history leaves the same files as typing the drawings in one by one,
 * and that a refused import leaves them as they were. A Folder joins temporary data files with the
 * AppState that points at them. Drawings turn into CSV text in csvOf and pass through
 * parseHistoryCsv into importHistory, while typed ones go through the entry functions and
 * registerDrawing. Results are read back as raw bytes or through exportHistory. The constructor of
 * Folder writes the starting files, so each test begins from a known history.
 */
#include "exchange/history_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "registration/entry_codes.h"
#include "registration/register_drawing.h"
#include "store/numbers.h"
#include "store/prediction_record.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using Bytes = std::vector<uint8_t>;

// The digits are text, so that "012" keeps its zero on the way into the CSV and into the entry
// boxes.
struct Drawing {
    int drawNo;
    std::string n3;
    std::string n4;
};

std::string csvOf(const std::vector<Drawing>& drawings) {
    std::string text = "draw,date,n3,n4\r\n";
    for (const Drawing& d : drawings) {
        text += decimalText(d.drawNo) + ",2024-01-01," + d.n3 + "," + d.n4 + "\r\n";
    }
    return text;
}

// The drawings of sampleDrawings, numbered from first.
std::vector<Drawing> sample(int first, int last) {
    // The list is made from drawing 1 even when first is higher, so that sample(11, 25) is the
    // tail of sample(1, 25), with the same digits. Each text has the form "123 4567": three digits
    // from position 0 and four from position 4.
    const std::vector<std::string> texts = test::sampleDrawings(last);
    std::vector<Drawing> drawings;
    for (int n = first; n <= last; ++n) {
        const std::string& t = texts[static_cast<std::size_t>(n - 1)];
        drawings.push_back({n, t.substr(0, 3), t.substr(4, 4)});
    }
    return drawings;
}

// A working folder with stored drawings 1..stored and, on request, prediction records.
struct Folder {
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();

    // With stored at 0 no history file is written, and with predictionRecords at 0 no prediction
    // file; the tests use this to see whether a call creates one. The two counts are independent,
    // so the prediction file can be shorter than the history.
    explicit Folder(int stored, int predictionRecords = 0) {
        state->dataFolder = folder.path();
        if (stored > 0) {
            test::writeHistory(folder.path(), test::historyFrom(test::sampleDrawings(stored)));
        }
        if (predictionRecords > 0) {
            Bytes bytes;
            // The records are numbered from 1 and laid end to end, with nothing before or between
            // them.
            for (int n = 1; n <= predictionRecords; ++n) {
                const PredictionRecordBytes b = encodePredictionRecord(resetPredictionRecord(n));
                bytes.insert(bytes.end(), b.begin(), b.end());
            }
            test::writeBytes(folder.file("TEVEXP.dat"), bytes);
        }
    }

    // The registration window: drawing box, entry boxes, "登録".
    void enter(const Drawing& d) {
        // The code texts come from changeN3Entry and changeN4Entry, which work on the state before
        // registerDrawing does. No date is given, so a drawing typed here is exported with an
        // empty one. A failed ASSERT leaves only this method; the calling test goes on.
        RegistrationInput input{decimalText(d.drawNo), d.n3, d.n4, {}, {}};
        input.n3CodeTexts = changeN3Entry(*state, d.n3);
        input.n4CodeTexts = changeN4Entry(*state, d.n4);
        ASSERT_TRUE(registerDrawing(*state, input).stored) << d.drawNo;
    }

    ImportOutcome import(const std::string& csv, bool replace = false) {
        // Problems found while parsing travel into importHistory along with the drawings, so a
        // test finds them in outcome.problems.
        return importHistory(*state, parseHistoryCsv(csv), replace);
    }

    Bytes history() const { return test::readBytes(folder.file("TEVORA.dat")); }
    Bytes predictions() const { return test::readBytes(folder.file("TEVEXP.dat")); }
    bool has(const char* name) const { return std::filesystem::exists(folder.file(name)); }
};

// Two folders start alike; one imports file, the other has typed entered by hand, and both must
// end with equal bytes. For this, typed leaves out the drawings that are already stored with the
// same digits.
struct SameAsTypingCase {
    const char* name;
    int stored;
    int predictionRecords;
    std::vector<Drawing> file;   // in file order
    std::vector<Drawing> typed;  // what the user registers by hand instead
    bool replace;
    // In order: drawings new to the history, drawings already stored with the same digits, and
    // drawings replaced. Importing 1 to 25 over 10 stored ones gives 15, 10, 0.
    ImportCounts counts;
    std::vector<Drawing> before = {};  // registered by hand in both folders first
};

TEST(HistoryImport, WritesTheSameBytesAsRegisteringEachDrawingByHand) {
    std::vector<Drawing> shuffled = sample(1, 40);
    std::reverse(shuffled.begin(), shuffled.end());
    std::vector<Drawing> changed = sample(1, 12);
    // Index and drawing number differ by one: changed[4] is drawing 5 and changed[9] is drawing
    // 10.
    changed[4] = {5, "505", "1234"};
    changed[9] = {10, "000", "9999"};
    // Hundreds of drawings, three of them changed, into a prediction file shorter than the
    // history: the resets lengthen it past a gap.
    std::vector<Drawing> longer = sample(1, 400);
    longer[0] = {1, "111", "1111"};
    longer[29] = {30, "303", "3030"};
    longer[49] = {50, "505", "5050"};
    // Copies the changed entries, so it has to follow the three assignments. With 50 drawings
    // stored, the user would type 1, 30 and 50 and then 51 to 400: 3 replaced, 350 new, and the
    // other 47 of the first 50 unchanged.
    std::vector<Drawing> longerTyped = {longer[0], longer[29], longer[49]};
    longerTyped.insert(longerTyped.end(), longer.begin() + 50, longer.end());
    // In the case with gaps, typing 6 and 8 after 3 leaves 4, 5 and 7 empty. The file brings 4, 5
    // and 9 as new and 6 and 8 as already there, hence 3, 2, 0. It lacks drawing 7 as well; that
    // is accepted, unlike a gap after the stored drawings, which the next test shows to be
    // refused.
    const SameAsTypingCase cases[] = {
        {"empty folder, file in reverse order", 0, 0, shuffled, sample(1, 40), false, {40, 0, 0}},
        {"appending with predictions stored",
         10,
         11,
         sample(1, 25),
         sample(11, 25),
         false,
         {15, 10, 0}},
        {"replacing two drawings", 12, 13, changed, {changed[4], changed[9]}, true, {0, 10, 2}},
        {"replacing the last and appending",
         3,
         0,
         {{3, "111", "2222"}, {4, "333", "4444"}},
         {{3, "111", "2222"}, {4, "333", "4444"}},
         true,
         {1, 0, 1}},
        {"filling gaps left by hand",
         3,
         4,
         {{4, "444", "4444"},
          {5, "555", "5555"},
          {6, "666", "6666"},
          {8, "888", "8888"},
          {9, "999", "9999"}},
         {{4, "444", "4444"}, {5, "555", "5555"}, {9, "999", "9999"}},
         false,
         {3, 2, 0},
         {{6, "666", "6666"}, {8, "888", "8888"}}},
        {"a long file replacing and appending", 50, 30, longer, longerTyped, true, {350, 47, 3}},
    };
    for (const SameAsTypingCase& c : cases) {
        Folder imported(c.stored, c.predictionRecords);
        Folder typed(c.stored, c.predictionRecords);
        for (const Drawing& d : c.before) {
            imported.enter(d);
            typed.enter(d);
        }
        const ImportOutcome outcome = imported.import(csvOf(c.file), c.replace);
        EXPECT_TRUE(outcome.problems.empty()) << c.name;
        EXPECT_FALSE(outcome.failure) << c.name;
        EXPECT_EQ(outcome.counts, c.counts) << c.name;
        for (const Drawing& d : c.typed) {
            typed.enter(d);
        }
        // The CSV carries dates and typing does not, so equal bytes also mean that the dates are
        // in neither of these two files.
        EXPECT_EQ(imported.history(), typed.history()) << c.name;
        EXPECT_EQ(imported.predictions(), typed.predictions()) << c.name;
    }
}

struct RefusedCase {
    const char* name;
    int stored;
    std::string csv;
    bool replace;
    int line;
    const char* reason;
};

TEST(HistoryImport, RefusedFilesLeaveBothFilesUntouched) {
    const std::vector<Drawing> stored = sample(1, 5);
    std::vector<Drawing> other = sample(1, 6);
    // Picks digits sure to differ from the stored ones, even if drawing 3 already has 999.
    other[2].n3 = other[2].n3 == "999" ? "998" : "999";
    const RefusedCase cases[] = {
        {"other digits without --replace", 5, csvOf(other), false, 4, "別の当選数字"},
        {"a gap after the stored drawings", 5, csvOf({{6, "123", "4567"}, {8, "123", "4567"}}),
         false, 3, "第7回"},
        {"a first drawing that is not the next", 5, csvOf({{9, "123", "4567"}}), true, 2,
         "第6〜8回"},
        {"an empty folder and a file from drawing 2", 0, csvOf(sample(2, 4)), false, 2, "第1回"},
        {"a bad line after good ones", 5, csvOf(sample(1, 8)) + "9,2024-01-01,12,3456\r\n", false,
         10, "ナンバーズ３"},
    };
    for (const RefusedCase& c : cases) {
        // Gives one prediction record more than there are drawings, or neither file when nothing
        // is stored.
        Folder f(c.stored, c.stored > 0 ? c.stored + 1 : 0);
        const Bytes history = f.history();
        const Bytes predictions = f.predictions();
        const ImportOutcome outcome = f.import(c.csv, c.replace);
        ASSERT_FALSE(outcome.problems.empty()) << c.name;
        EXPECT_EQ(outcome.problems[0].line, c.line) << c.name;
        EXPECT_NE(outcome.problems[0].reason.find(c.reason), std::string::npos)
            << c.name << ": " << outcome.problems[0].reason;
        EXPECT_EQ(outcome.counts, ImportCounts{}) << c.name;
        EXPECT_EQ(f.history(), history) << c.name;
        EXPECT_EQ(f.predictions(), predictions) << c.name;
        // For the empty folder these two checks mean that the refused import has not created a
        // file.
        EXPECT_EQ(f.has("TEVORA.dat"), c.stored > 0) << c.name;
        EXPECT_EQ(f.has("TEVEXP.dat"), c.stored > 0) << c.name;
    }
}

TEST(HistoryImport, FillsARecordThatNeverHeldADrawing) {
    // Drawing 5 registered by hand after 3 leaves record 4 as zeros.
    Folder f(3);
    f.enter({5, "555", "5555"});
    // Drawing 4 counts as new although its record exists, because a record of zeros holds no
    // drawing; drawing 5 counts as unchanged.
    const ImportOutcome outcome = f.import(csvOf({{4, "444", "4444"}, {5, "555", "5555"}}));
    EXPECT_TRUE(outcome.problems.empty());
    EXPECT_EQ(outcome.counts, (ImportCounts{1, 1, 0}));
    const std::string csv = exportHistory(*f.state).csv;
    // Drawing 5 was typed without a date and counts as unchanged, yet the import gives it the date
    // from the file.
    EXPECT_TRUE(csv.ends_with("\n4,2024-01-01,444,4444\n5,2024-01-01,555,5555\n")) << csv;
}

TEST(HistoryImport, TellsItsProgressAndLastWhenBothFilesAreWritten) {
    Folder f(0);
    std::vector<std::pair<int, int>> calls;
    // Each call overwrites this, so only the size seen during the final call is compared. While
    // the file does not exist, file_size reports through the error code instead of throwing out of
    // the callback.
    std::uintmax_t historySizeAtEnd = 0;
    const ImportOutcome outcome = importHistory(
        *f.state, parseHistoryCsv(csvOf(sample(1, 600))), false, [&](int done, int total) {
            calls.emplace_back(done, total);
            std::error_code missing;  // the file comes into being whole, with the last call
            historySizeAtEnd = std::filesystem::file_size(f.folder.file("TEVORA.dat"), missing);
        });
    EXPECT_EQ(outcome.counts, (ImportCounts{600, 0, 0}));
    ASSERT_GE(calls.size(), 2u);
    // Compares each call with the one before, which is why at least two are demanded above. The
    // count must rise every time, so no call may repeat one.
    for (std::size_t i = 1; i < calls.size(); ++i) {
        EXPECT_LT(calls[i - 1].first, calls[i].first) << i;
        EXPECT_EQ(calls[i].second, 600) << i;
    }
    EXPECT_EQ(calls.back(), std::make_pair(600, 600));
    EXPECT_EQ(historySizeAtEnd, 600u * kDrawRecordSize);
}

TEST(HistoryExport, GivesTheRegisteredDrawingsBack) {
    Folder f(0);
    const std::vector<Drawing> drawings = sample(1, 30);
    ASSERT_TRUE(f.import(csvOf(drawings)).problems.empty());
    // The export ends its lines with \n alone, although the imported text used \r\n.
    std::string expected = "draw,date,n3,n4\n";
    for (const Drawing& d : drawings) {
        expected += decimalText(d.drawNo) + ",2024-01-01," + d.n3 + "," + d.n4 + "\n";
    }
    const ExportOutcome outcome = exportHistory(*f.state);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.csv, expected);
}

TEST(HistoryExport, LeavesOutRecordsThatNeverHeldADrawing) {
    Folder f(2);
    f.enter({4, "444", "4444"});
    const std::string csv = exportHistory(*f.state).csv;
    // The line break in the pattern ties the 3 to the start of a row, so digits within another row
    // do not match. Record 3 is the gap left by typing 4 after 2.
    EXPECT_EQ(csv.find("\n3,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n4,,444,4444\n"), std::string::npos) << csv;
}

TEST(HistoryExport, AnEmptyFolderGivesTheHeaderAndCreatesNoFile) {
    Folder f(0);
    EXPECT_EQ(exportHistory(*f.state).csv, "draw,date,n3,n4\n");
    EXPECT_FALSE(f.has("TEVORA.dat"));
}

}  // namespace
}  // namespace tevora
