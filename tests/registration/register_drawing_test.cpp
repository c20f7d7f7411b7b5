/*
 * Runs registrations against files in a temporary folder and compares the bytes left behind. The
 * history holds 73 bytes a drawing and the prediction file 59 a record, with record n at (n - 1)
 * times the size. A successful registration writes drawing n with its digits, codes, flags and
 * transitions, refreshes the transitions of drawing n + 1 if that one is stored, and resets
 * prediction record n + 1 where a prediction file is kept. Refused entries and files that cannot
 * be written must leave the stored data as it was.
 */
#include "registration/register_drawing.h"

#include <gtest/gtest.h>

#include <memory>

#include "registration/entry_codes.h"
#include "store/column_code.h"
#include "store/data_files.h"
#include "store/draw_facts.h"
#include "store/prediction_record.h"
#include "support/data_file_writer.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using Bytes = std::vector<uint8_t>;

// n counts from 1, and the file must hold at least n * size bytes, or the iterators run past its
// end. Prediction record 51 is bytes 50 * 59 = 2950 to 3008.
Bytes recordAt(const Bytes& file, int n, std::size_t size) {
    const auto begin = file.begin() + static_cast<std::ptrdiff_t>((n - 1) * size);
    return Bytes(begin, begin + static_cast<std::ptrdiff_t>(size));
}

// The form a registration leaves for the drawing after it. It is built from the number, so compare
// it with the record of the same n.
Bytes resetBytes(int n) {
    const PredictionRecordBytes b = encodePredictionRecord(resetPredictionRecord(n));
    return Bytes(b.begin(), b.end());
}

struct Fixture {
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::vector<std::string> drawings;

    // Prediction records 1 to predictionRecords are written in their reset form; with 0 the file
    // exists but is empty, which registerDrawing treats differently. The state's counts are not
    // set here, so what they hold afterwards comes from the registration.
    explicit Fixture(int stored, int predictionRecords = 0) {
        state->dataFolder = folder.path();
        drawings = test::sampleDrawings(stored);
        test::writeHistory(folder.path(), test::historyFrom(drawings));
        Bytes predictions;
        for (int n = 1; n <= predictionRecords; ++n) {
            const Bytes b = resetBytes(n);
            predictions.insert(predictions.end(), b.begin(), b.end());
        }
        test::writeBytes(folder.file("TEVEXP.dat"), predictions);
    }

    // Types the digits into the entry boxes (their Change rule runs) and presses "登録".
    RegistrationOutcome enter(const std::string& kai, const std::string& n3,
                              const std::string& n4) {
        RegistrationInput input{kai, n3, n4, {}, {}};
        // The Change calls come before registerDrawing because they fill the input's code texts
        // and keep the digits in the state.
        input.n3CodeTexts = changeN3Entry(*state, n3);
        input.n4CodeTexts = changeN4Entry(*state, n4);
        return registerDrawing(*state, input);
    }

    Bytes history() const { return test::readBytes(folder.file("TEVORA.dat")); }
    Bytes predictions() const { return test::readBytes(folder.file("TEVEXP.dat")); }
};

void expectRegistered(const RegistrationOutcome& outcome, const char* name) {
    EXPECT_TRUE(outcome.stored) << name;
    EXPECT_EQ(outcome.notice, (Notice{NoticeIcon::None, "登録", "当選数字を登録しました。"}))
        << name;
    EXPECT_EQ(outcome.markRed, RegistrationBox::None) << name;
}

TEST(RegisterDrawing, AppendsTheDrawingAfterTheLast) {
    // With 100 drawings stored, an empty prediction file stays empty, while a single record is
    // enough for the file to be carried on.
    for (int predictionRecords : {0, 1}) {
        SCOPED_TRACE(predictionRecords);
        Fixture f(100, predictionRecords);
        const Bytes before = f.history();
        expectRegistered(f.enter("101", "123", "4567"), "101");

        auto drawings = f.drawings;
        drawings.push_back("123 4567");
        const Bytes after = f.history();
        ASSERT_EQ(after.size(), 101u * 73);
        EXPECT_EQ(Bytes(after.begin(), after.begin() + 100 * 73), before);
        EXPECT_EQ(after, test::historyBytes(test::historyFrom(drawings)));
        EXPECT_EQ(f.state->recordCount, 100);  // counted before the append

        const Bytes predictions = f.predictions();
        if (predictionRecords == 0) {
            EXPECT_TRUE(predictions.empty());
        } else {
            // Registering 101 prepares record 102, so the file grows from 1 record to 102, and
            // record 101 in the gap is zeros.
            ASSERT_EQ(predictions.size(), 102u * 59);
            EXPECT_EQ(recordAt(predictions, 102, 59), resetBytes(102));
            EXPECT_EQ(recordAt(predictions, 101, 59), Bytes(59, 0));
        }
    }
}

TEST(RegisterDrawing, RegisteringAgainRewritesOnlyTheFollowingTransitions) {
    Fixture f(100, 60);
    const Bytes before = f.history();
    const Bytes predictionsBefore = f.predictions();
    // Record 51 gets a prediction of its own so the reset shows.
    {
        // The block ends the writer before the registration works on the file. The sevens make
        // record 51 differ from its reset form; predictionsBefore was taken earlier and serves for
        // the size and record 50.
        test::PredictionWriter file(f.folder.path());
        PredictionSet set;
        set.fill('7');
        ASSERT_TRUE(file.write(51, storedPredictionRecord(51, set, {})));
    }
    expectRegistered(f.enter("50", "987", "6543"), "50");

    auto drawings = f.drawings;
    drawings[49] = "987 6543";
    const Bytes after = f.history();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after, test::historyBytes(test::historyFrom(drawings)));
    for (int n = 1; n <= 100; ++n) {
        if (n != 50 && n != 51) {
            ASSERT_EQ(recordAt(after, n, 73), recordAt(before, n, 73)) << n;
        }
    }
    // Of record 51 only the transitions (bytes 15..20 and 37..44) may change.
    const Bytes old51 = recordAt(before, 51, 73);
    const Bytes new51 = recordAt(after, 51, 73);
    for (std::size_t i = 0; i < 73; ++i) {
        // Three N3 transitions of 2 bytes take 6 bytes and four N4 transitions take 8, hence 15 to
        // 20 and 37 to 44. The digits, codes and flags of 51 do not depend on drawing 50.
        const bool transitionByte = (i >= 15 && i < 21) || (i >= 37 && i < 45);
        if (!transitionByte) {
            EXPECT_EQ(new51[i], old51[i]) << "byte " << i;
        }
    }
    // Without this, a registration that left record 51 alone would pass the loop above.
    EXPECT_NE(new51, old51);

    const Bytes predictions = f.predictions();
    ASSERT_EQ(predictions.size(), predictionsBefore.size());
    EXPECT_EQ(recordAt(predictions, 51, 59), resetBytes(51));
    EXPECT_EQ(recordAt(predictions, 50, 59), recordAt(predictionsBefore, 50, 59));
}

TEST(RegisterDrawing, DrawingOneHasNoTransitionsAndMovesThoseOfDrawingTwo) {
    {
        Fixture f(100, 5);
        // Drawing 1 has no predecessor, so its own transitions stay 0, but drawing 2 has to be
        // taken again from the new codes.
        expectRegistered(f.enter("1", "505", "9999"), "1 of 100");
        auto drawings = f.drawings;
        drawings[0] = "505 9999";
        EXPECT_EQ(f.history(), test::historyBytes(test::historyFrom(drawings)));
        // The vector returned by history() lives until the end of this statement, long enough for
        // the span over it to be decoded.
        const DrawRecord first =
            decodeDrawRecord(std::span<const uint8_t, 73>(f.history().data(), 73));
        EXPECT_EQ(first.n3Trans, (std::array<int16_t, 3>{}));
        EXPECT_EQ(first.n4Trans, (std::array<int16_t, 4>{}));
        EXPECT_EQ(recordAt(f.predictions(), 2, 59), resetBytes(2));
    }
    {
        Fixture f(0);
        expectRegistered(f.enter("1", "505", "9999"), "1 of none");
        EXPECT_EQ(f.history(), test::historyBytes(test::historyFrom({"505 9999"})));
    }
}

TEST(RegisterDrawing, FirstDrawingOfANewFolderStartsThePredictionFile) {
    struct Case {
        const char* name;
        int stored;
        std::size_t predictionBytes;  // before
        std::size_t expectedBytes;    // after
    };
    // With no drawings stored, registering drawing 1 starts the file with a zero record 1 and a
    // reset record 2. A partial record of 20 bytes is less than 59 and counts as none; its filler
    // must be gone afterwards. Three stored drawings with an empty prediction file leave it empty.
    const Case cases[] = {
        {"new folder", 0, 0, 2 * 59},
        {"new folder with a partial prediction record", 0, 20, 2 * 59},
        {"drawings stored, empty prediction file", 3, 0, 0},
    };
    for (const Case& c : cases) {
        Fixture f(c.stored);
        test::writeBytes(f.folder.file("TEVEXP.dat"), Bytes(c.predictionBytes, 0x41));
        const std::string kai = std::to_string(c.stored + 1);
        expectRegistered(f.enter(kai, "123", "4567"), c.name);
        const Bytes predictions = f.predictions();
        ASSERT_EQ(predictions.size(), c.expectedBytes) << c.name;
        if (c.expectedBytes != 0) {
            EXPECT_EQ(recordAt(predictions, 1, 59), Bytes(59, 0)) << c.name;
            EXPECT_EQ(recordAt(predictions, 2, 59), resetBytes(2)) << c.name;
        }
    }
}

TEST(RegisterDrawing, DrawingFurtherOnIsTakenAgainstTheZeroRecord) {
    Fixture f(100);
    const Bytes before = f.history();
    expectRegistered(f.enter("105", "123", "4567"), "105");
    const Bytes after = f.history();
    ASSERT_EQ(after.size(), 105u * 73);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 100 * 73), before);
    EXPECT_EQ(Bytes(after.begin() + 100 * 73, after.begin() + 104 * 73), Bytes(4 * 73, 0));
    const DrawRecord r = decodeDrawRecord(std::span<const uint8_t, 73>(&after[104 * 73], 73));
    // Record 104 was skipped and is zeros, so the transitions are taken against code 0, which
    // leaves the codes themselves.
    EXPECT_EQ(r.n3Trans, r.n3Code);
    EXPECT_EQ(r.n4Trans, r.n4Code);
    EXPECT_EQ(std::string(r.drawNo.begin(), r.drawNo.end()), "105");
}

TEST(RegisterDrawing, ADrawingBeforeAMissingOneLeavesItMissing) {
    // 103 and 104 are zeros after registering 105; registering 103 gives 104 no transitions,
    // which would make it read as a drawing of 000 and 0000.
    Fixture f(100);
    expectRegistered(f.enter("105", "123", "4567"), "105");
    expectRegistered(f.enter("103", "987", "6543"), "103");
    // A follower is refreshed only if it holds a drawing; that 105 exists further on does not make
    // 104 one.
    EXPECT_EQ(recordAt(f.history(), 104, 73), Bytes(73, 0));
}

TEST(RegisterDrawing, AHistoryExtendedSinceTheWindowCountedItIsNeitherOverwrittenNorCut) {
    // The window counted 20 drawings; another program then brought the history to 40.
    Fixture f(20, 21);
    // Sets the stale counts by hand. Trusting them would make 21 to 40 look like a gap before 41.
    f.state->recordCount = 20;
    f.state->predictionCount = 21;
    const std::vector<std::string> longer = test::sampleDrawings(40);
    test::writeHistory(f.folder.path(), test::historyFrom(longer));
    Bytes predictions = f.predictions();
    for (int n = 22; n <= 41; ++n) {
        const Bytes b = resetBytes(n);
        predictions.insert(predictions.end(), b.begin(), b.end());
    }
    test::writeBytes(f.folder.file("TEVEXP.dat"), predictions);
    const Bytes before = f.history();

    expectRegistered(f.enter("41", "505", "1234"), "41");
    const Bytes after = f.history();
    ASSERT_EQ(after.size(), 41u * 73);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 40 * 73), before);
    const DrawRecord r = decodeDrawRecord(std::span<const uint8_t, 73>(&after[40 * 73], 73));
    const DrawRecord previous = test::historyFrom(longer).back();
    // Matching drawing 40 of the longer history shows that the predecessor came from the file as
    // it is now.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.n3Trans[i], transition(r.n3Code[i], previous.n3Code[i])) << i;
    }
    // Counted again before the append: 40, neither the stale 20 nor 41.
    EXPECT_EQ(f.state->recordCount, 40);
    const Bytes stored = f.predictions();
    ASSERT_EQ(stored.size(), 42u * 59);
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 41 * 59), predictions);
    EXPECT_EQ(recordAt(stored, 42, 59), resetBytes(42));
}

TEST(RegisterDrawing, CodesAndFlagsOf505) {
    Fixture f(0);
    expectRegistered(f.enter("57", "505", "1234"), "505");
    const Bytes after = f.history();
    // Drawing 57 in an empty folder still goes to its own place, after room for 56 records: 57 *
    // 73 = 4161 bytes.
    ASSERT_EQ(after.size(), 57u * 73);
    const DrawRecord r = decodeDrawRecord(std::span<const uint8_t, 73>(&after[56 * 73], 73));
    EXPECT_EQ(r.n3Digit, (std::array<int16_t, 3>{5, 0, 5}));
    EXPECT_EQ(r.n3Code, (std::array<int16_t, 3>{5, 0, 5}));
    EXPECT_EQ(r.n3Odd, (std::array<int16_t, 3>{1, 0, 1}));
    EXPECT_EQ(r.n3High, (std::array<int16_t, 3>{1, 0, 1}));
    EXPECT_EQ(r.n4Code, (std::array<int16_t, 4>{3, 8, 1, 4}));
    EXPECT_EQ(r.n4Odd, (std::array<int16_t, 4>{1, 0, 1, 0}));
    // The flags follow the digits, not the codes: the second N4 code is 8, yet its digit 2 is not
    // high. For N3 above, 5 already counts as high.
    EXPECT_EQ(r.n4High, (std::array<int16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(std::string(r.drawNo.begin(), r.drawNo.end()), "57 ");
}

TEST(RegisterDrawing, RefusalsComeInOrderAndWriteNothing) {
    struct Case {
        const char* name;
        const char* kai;
        const char* n3;
        const char* n4;
        const char* message;
        RegistrationBox box;
    };
    const char* n3 = kN3EntryMessage;
    const char* n4 = kN4EntryMessage;
    const char* kai = kDrawNoMessage;
    // The two hint strings must outlive cases, which keeps only pointers into them.
    const std::string n3Hint = std::string(kN3EntryMessage) + kHalfWidthHint;
    const std::string n4Hint = std::string(kN4EntryMessage) + kHalfWidthHint;
    // The order is N3 length, N4 length, N3 characters, N4 characters, drawing box. So 12a with
    // 123 names N4, since both lengths are settled before the characters, and *** with **** names
    // N3. The hint is added for full-width digits, even when there are too few of them; full-width
    // letters get the plain message. A drawing box of 0.5 rounds to 0, which is no drawing.
    const Case cases[] = {
        {"N3 too short, whatever N4 holds", "101", "12", "4567", n3, RegistrationBox::N3},
        {"N3 too short before N4 too short", "101", "12", "", n3, RegistrationBox::N3},
        {"N3 empty", "101", "", "4567", n3, RegistrationBox::N3},
        {"N4 letter", "101", "123", "12a4", n4, RegistrationBox::N4},
        {"N4 length before N3 characters", "101", "12a", "123", n4, RegistrationBox::N4},
        {"unregistered stars", "101", "***", "****", n3, RegistrationBox::N3},
        {"full-width N3 digits", "101", "１２３", "4567", n3Hint.c_str(), RegistrationBox::N3},
        {"one full-width N4 digit", "101", "123", "45６7", n4Hint.c_str(), RegistrationBox::N4},
        {"full-width N4 digits too few", "101", "123", "４５６", n4Hint.c_str(),
         RegistrationBox::N4},
        {"full-width letters get no hint", "101", "ＡＢＣ", "4567", n3, RegistrationBox::N3},
        {"N4 with a space", "101", "123", "45 7", n4, RegistrationBox::N4},
        {"drawing box 0", "0", "123", "4567", kai, RegistrationBox::Kai},
        {"drawing box empty", "", "123", "4567", kai, RegistrationBox::Kai},
        {"drawing box negative", "-3", "123", "4567", kai, RegistrationBox::Kai},
        {"drawing box beyond the slots", "10001", "123", "4567", kai, RegistrationBox::Kai},
        {"drawing box beyond 16 bits", "40000", "123", "4567", kai, RegistrationBox::Kai},
        {"drawing box rounds to 0", "0.5", "123", "4567", kai, RegistrationBox::Kai},
        {"entry checked before the drawing box", "0", "12", "4567", n3, RegistrationBox::N3},
    };
    for (const Case& c : cases) {
        Fixture f(100, 3);
        const Bytes history = f.history();
        const Bytes predictions = f.predictions();
        const RegistrationOutcome outcome = f.enter(c.kai, c.n3, c.n4);
        EXPECT_FALSE(outcome.stored) << c.name;
        EXPECT_EQ(outcome.notice, caution(c.message)) << c.name;
        EXPECT_EQ(outcome.markRed, c.box) << c.name;
        EXPECT_EQ(f.history(), history) << c.name;
        EXPECT_EQ(f.predictions(), predictions) << c.name;
    }
}

TEST(RegisterDrawing, AHistoryBeyondTheSlotsIsRefusedAndLeftAlone) {
    Fixture f(3, 3);
    // Growing the file pads it with zeros to 10001 records, one more than the 10000 slots. The
    // length alone decides, since drawing 4 itself would have a slot.
    std::filesystem::resize_file(f.folder.file("TEVORA.dat"), 10001 * 73);
    const Bytes history = f.history();
    const Bytes predictions = f.predictions();
    const RegistrationOutcome outcome = f.enter("4", "123", "4567");
    EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(outcome.notice, historyTooLongNotice(f.folder.file("TEVORA.dat")));
    EXPECT_EQ(f.history(), history);
    EXPECT_EQ(f.predictions(), predictions);
}

TEST(RegisterDrawing, RegistrationsInARowKeepTheHistoryConsistent) {
    Fixture f(0, 1);
    std::vector<std::string> expected;
    const std::vector<std::string> digits = test::sampleDrawings(500);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Every fifth registration corrects an earlier drawing instead of adding one.
        std::size_t n = expected.size() + 1;
        if (i % 5 == 4) {
            // The first correction comes after four additions, so expected is not empty and the
            // remainder is defined. At i = 4 it holds 4 drawings: 148 % 4 + 1 = 1. At i = 9 it
            // holds 8: 333 % 8 + 1 = 6.
            n = (i * 37) % expected.size() + 1;
            expected[n - 1] = digits[i];
        } else {
            expected.push_back(digits[i]);
        }
        const RegistrationOutcome outcome =
            f.enter(std::to_string(n), digits[i].substr(0, 3), digits[i].substr(4));
        ASSERT_TRUE(outcome.stored) << "registration " << i;
    }

    const Bytes bytes = f.history();
    ASSERT_EQ(bytes.size(), expected.size() * 73);
    // Not read for drawing 1, whose transitions are compared with 0 instead.
    DrawRecord previous;
    for (std::size_t n = 1; n <= expected.size(); ++n) {
        const DrawRecord r =
            decodeDrawRecord(std::span<const uint8_t, 73>(&bytes[(n - 1) * 73], 73));
        const std::string& text = expected[n - 1];
        // Codes, flags and transitions are worked out again from the digits, so a follower left
        // stale by a correction fails at its own number.
        for (std::size_t c = 0; c < 3; ++c) {
            ASSERT_EQ(r.n3Digit[c], text[c] - '0') << n;
            ASSERT_EQ(r.n3Code[c], columnCode(kN3Places[c], r.n3Digit[c])) << n;
            ASSERT_EQ(r.n3Odd[c], oddFlag(r.n3Digit[c])) << n;
            ASSERT_EQ(r.n3High[c], largeFlag(r.n3Digit[c])) << n;
            ASSERT_EQ(r.n3Trans[c], n == 1 ? 0 : transition(r.n3Code[c], previous.n3Code[c])) << n;
        }
        for (std::size_t c = 0; c < 4; ++c) {
            ASSERT_EQ(r.n4Digit[c], text[4 + c] - '0') << n;
            ASSERT_EQ(r.n4Code[c], columnCode(kN4Places[c], r.n4Digit[c])) << n;
            ASSERT_EQ(r.n4Odd[c], oddFlag(r.n4Digit[c])) << n;
            ASSERT_EQ(r.n4High[c], largeFlag(r.n4Digit[c])) << n;
            ASSERT_EQ(r.n4Trans[c], n == 1 ? 0 : transition(r.n4Code[c], previous.n4Code[c])) << n;
        }
        ASSERT_EQ(r.drawNo, drawNoText(std::to_string(n))) << n;
        previous = r;
    }
    // The 500 registrations make 400 drawings and 100 corrections. The file began with one record,
    // and adding drawing n carries it to n + 1, so it ends with 401; corrections do not lengthen
    // it.
    EXPECT_EQ(f.predictions().size(), (expected.size() + 1) * 59);
}

// Drawing 1 concerns both files, through its history record and prediction record 2, so trouble
// with one must not leave a change in the other. On Linux, /dev/full can be opened for writing but
// fails writes for want of space.
TEST(RegisterDrawing, AFileThatCannotBeWrittenLeavesBothFilesAsTheyWere) {
    struct Case {
        const char* name;
        int stored;
        const char* file;  // TEVORA.dat or TEVEXP.dat
        bool directory;    // else a link to /dev/full, refused as no regular file
    };
    const Case cases[] = {
        {"history file is a folder", 100, "TEVORA.dat", true},
        {"prediction file is a folder", 100, "TEVEXP.dat", true},
        {"history file is a device", 0, "TEVORA.dat", false},
        {"prediction file is a device on the first record", 0, "TEVEXP.dat", false},
    };
    for (const Case& c : cases) {
        Fixture f(c.stored, 2);
        const auto path = f.folder.file(c.file);
        std::filesystem::remove(path);
        if (c.directory) {
            std::filesystem::create_directory(path);
        } else {
            std::filesystem::create_symlink("/dev/full", path);
        }
        // The other file is the one to watch: nothing hinders a write to it, yet it must come out
        // unchanged.
        const auto other =
            f.folder.file(std::string(c.file) == "TEVORA.dat" ? "TEVEXP.dat" : "TEVORA.dat");
        const Bytes otherBefore = test::readBytes(other);

        const RegistrationOutcome outcome = f.enter("1", "123", "4567");
        EXPECT_FALSE(outcome.stored) << c.name;
        EXPECT_EQ(outcome.notice.title, "注意") << c.name;
        EXPECT_NE(outcome.notice.text.find(c.file), std::string::npos) << c.name;
        EXPECT_EQ(outcome.markRed, RegistrationBox::None) << c.name;
        EXPECT_EQ(test::readBytes(other), otherBefore) << c.name;
        if (c.directory) {
            EXPECT_TRUE(std::filesystem::is_directory(path)) << c.name;
        }
    }
}

TEST(RegisterDrawing, TheFactsBesideTheHistoryFollowARegistration) {
    // 1339 was 2004-06-30, a Wednesday: 1341 fell on Friday 07-02 and 1342 on Monday 07-05.
    Fixture f(1341);
    EXPECT_TRUE(f.enter("1342", "123", "4567").stored);
    EXPECT_FALSE(std::filesystem::exists(f.folder.file(std::string(kDrawFactsFileName))))
        << "a folder that keeps no facts gets none";

    DrawFacts kept;
    // at() takes the drawing number, while f.drawings starts at 0, so its index 1340 is drawing
    // 1341.
    DrawFact& known = kept.at(1341);
    known.date = 20040702;
    known.n3 = f.drawings[1340].substr(0, 3);
    known.n4 = f.drawings[1340].substr(4, 4);
    known.payouts[0] = 90000;
    {
        // The block ends the exclusive lock before the next registration runs. writeDrawFacts
        // gives a false result when it succeeds.
        const HistoryLock lock = HistoryLock::take(f.folder.path(), LockMode::Exclusive);
        ASSERT_FALSE(writeDrawFacts(f.folder.path(), kept, lock));
    }
    // Reads the file anew at each use, so a check sees what the latest registration left.
    const auto facts = [&f] { return readFactsOrNone(f.folder.path()); };

    // 1342 is already in the history, but the facts know only 1341, so here it is new. From Friday
    // 07-02 the date skips the weekend to Monday 07-05.
    EXPECT_TRUE(f.enter("1342", "321", "7654").stored);
    EXPECT_EQ(drawDate(facts(), 1342), 20040705) << "a new drawing takes the calendar's date";
    // Index 1341 is drawing 1342 here, while drawPayout takes the drawing number, so its 1341 is
    // the drawing before.
    EXPECT_EQ(facts().drawings[1341].n3, "321");
    EXPECT_EQ(drawPayout(facts(), 1341, Game::N3, TicketKind::Straight), 90000);

    EXPECT_TRUE(f.enter("1341", "999", "9999").stored);
    EXPECT_EQ(drawDate(facts(), 1341), 20040702) << "the date stays";
    EXPECT_EQ(drawPayout(facts(), 1341, Game::N3, TicketKind::Straight), std::nullopt)
        << "the payouts were those of the digits replaced";
}

}  // namespace
}  // namespace tevora
