/*
 * Covers what is known about each drawing beyond the history record: its date, winning numbers and
 * payouts. The facts go to CSV text and back, are checked against the history, and are stored in a
 * file beside it. Parsing collects faults per line and keeps the sound lines, while checkDrawFacts
 * finds values that are well formed but impossible. Writing the file needs the exclusive lock and
 * replaces it whole.
 */
#include "store/draw_facts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "store/data_files.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

// After the first four columns come the nine payouts in array order, five for N3 and then four for
// N4. So payouts[5] is n4_straight and payouts[8] is n4_set_box.
constexpr const char* kHeader =
    "draw,date,n3,n4,n3_straight,n3_box,n3_set_straight,n3_set_box,n3_mini,n4_straight,n4_box,"
    "n4_set_straight,n4_set_box\n";

DrawFacts sampleFacts() {
    DrawFacts facts;
    DrawFact& first = facts.at(1);
    first.date = 19941007;
    first.n3 = "191";
    first.n4 = "1149";
    first.payouts = {119800, 39900, 79800, 19900, 11900, 942600, 78500, 510500, 39200};
    // Creating drawing 3 leaves drawing 2 between them with nothing known.
    DrawFact& third = facts.at(3);
    // The numbers are strings, so that the leading zeros of "0097" survive.
    third.n3 = "555";
    third.n4 = "0097";
    third.payouts[0] = 90000;
    return facts;
}

TEST(DrawFacts, TextRoundTripKeepsUnknowns) {
    const DrawFacts facts = sampleFacts();
    const std::string text = drawFactsText(facts);
    // Drawing 2 gets no line, because nothing is known about it. For drawing 3 the unknown date
    // and payouts become empty fields, which must not come back as zeros.
    EXPECT_EQ(text, std::string(kHeader) +
                        "1,1994-10-07,191,1149,119800,39900,79800,19900,11900,942600,78500,510500,"
                        "39200\n3,,555,0097,90000,,,,,,,,\n");
    const DrawFactsReading reading = parseDrawFacts(text);
    EXPECT_TRUE(reading.faults.empty());
    EXPECT_EQ(drawFactsText(reading.facts), text);
    EXPECT_EQ(drawDate(reading.facts, 1), 19941007);
    EXPECT_EQ(drawDate(reading.facts, 2), 0);
    // A number beyond the stored drawings answers unknown instead of failing, as does drawing 0
    // for payouts below.
    EXPECT_EQ(drawDate(reading.facts, 9999), 0);
    EXPECT_EQ(drawPayout(reading.facts, 1, Game::N4, TicketKind::SetBox), 39200);
    EXPECT_EQ(drawPayout(reading.facts, 1, Game::N3, TicketKind::Mini), 11900);
    // N4 has no mini column, so this is empty even though the drawing's nine payouts are known.
    EXPECT_EQ(drawPayout(reading.facts, 1, Game::N4, TicketKind::Mini), std::nullopt);
    EXPECT_EQ(drawPayout(reading.facts, 3, Game::N3, TicketKind::Box), std::nullopt);
    EXPECT_EQ(drawPayout(reading.facts, 0, Game::N3, TicketKind::Straight), std::nullopt);
}

TEST(DrawFacts, FaultyLinesAreToldAndLeftOut) {
    struct Case {
        const char* name;
        const char* line;
        const char* fault;
    };
    // A sound line has thirteen fields. The date 1994-02-30 has the right shape but no such day
    // exists. The line starting with "x" is wrong in several fields, yet only its field count is
    // told, because that is tested first.
    const Case cases[] = {
        {"too few fields", "2,,,", "欄の数"},
        {"too many fields", "2,,,,,,,,,,,,,", "欄の数"},
        {"drawing 0", "0,,,,,,,,,,,,", "回号"},
        {"not a date", "2,1994-02-30,,,,,,,,,,,", "抽選日"},
        {"short number", "2,,19,,,,,,,,,,", "当選数字"},
        {"letters for yen", "2,,,,12a,,,,,,,,", "n3_straight"},
        {"a sign alone", "2,,,,,,,,,-,,,", "n4_straight が金額ではありません"},
        {"negative", "2,,,,,,,,,,-300,,", "n4_box が負の金額"},
        {"eleven digits", "2,,,,,,,,,,,,10000000000", "n4_set_box が金額ではありません"},
        {"digits past any number", "2,,,,99999999999999999999999,,,,,,,,", "n3_straight"},
        {"count before the fields", "x,bad,1,,,,,,,,,,,", "欄の数"},
        {"not after the line before", "1,,,,1,,,,,,,,", "回号が前の行"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(kHeader) + "1,,,,5,,,,,,,,\n" + c.line + "\n";
        const DrawFactsReading reading = parseDrawFacts(text);
        ASSERT_EQ(reading.faults.size(), 1U) << c.name;
        EXPECT_NE(reading.faults[0].find("3行目"), std::string::npos) << c.name;
        EXPECT_NE(reading.faults[0].find(c.fault), std::string::npos) << c.name;
        EXPECT_EQ(drawPayout(reading.facts, 1, Game::N3, TicketKind::Straight), 5) << c.name;
        // A refused line must not even leave an empty entry for its drawing, so drawing 1 stays
        // alone.
        EXPECT_EQ(reading.facts.drawings.size(), 1U) << c.name;
    }
    EXPECT_EQ(parseDrawFacts("draw,date\n1,\n").faults.size(), 1U);  // another format
}

TEST(DrawFacts, CheckFindsWhatCannotBe) {
    const std::vector<DrawRecord> history = test::historyFrom({"191 1149", "555 7777", "194 0097"});
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*change)(DrawFacts&);
        int drawNo;  // of the fault; 0 for none
        const char* reason;
    };
    // The payout indexes follow the column order: 1 is n3_box, 5 is n4_straight and 7 is
    // n4_set_straight.
    const Case cases[] = {
        {"sound", [](DrawFacts&) {}, 0, ""},
        {"date before the one before", [](DrawFacts& f) { f.at(3).date = 19941006; }, 3,
         "より前です"},
        {"negative payout", [](DrawFacts& f) { f.at(3).payouts[5] = -1; }, 3, "負の金額"},
        {"box of an all-equal N3", [](DrawFacts& f) { f.at(2).payouts[1] = 100; }, 2,
         "すべて同じ数字（555）"},
        {"set of an all-equal N4", [](DrawFacts& f) { f.at(2).payouts[7] = 100; }, 2,
         "すべて同じ数字（7777）"},
        {"numbers of another drawing", [](DrawFacts& f) { f.at(3).n3 = "999"; }, 3, "合いません"},
        {"beyond the history", [](DrawFacts& f) { f.at(4).date = 19941104; }, 4,
         "登録されていない"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one case's change cannot cause a fault in the next.
        DrawFacts facts;
        facts.at(1) = {19941007, "191", "1149", {}};
        // Equal digits have a single order, so box and set payouts cannot exist here and stay
        // unknown. Straight and mini are filled in, and the "sound" case shows that they raise no
        // fault.
        facts.at(2) = {19941014, "555", "7777", {1000, {}, {}, {}, 100, 9000, {}, {}, {}}};
        facts.at(3) = {19941021, "194", "0097", {}};
        c.change(facts);
        const std::vector<DrawingFault> faults = checkDrawFacts(facts, history);
        if (c.drawNo == 0) {
            EXPECT_TRUE(faults.empty()) << c.name;
            continue;
        }
        // One cause gives one fault: the date 19941006 is earlier than those of both drawings
        // before it, but is told once.
        ASSERT_EQ(faults.size(), 1U) << c.name;
        EXPECT_EQ(faults[0].drawNo, c.drawNo) << c.name;
        EXPECT_EQ(faults[0].state, DrawingState::Damaged) << c.name;
        EXPECT_NE(faults[0].reason.find(c.reason), std::string::npos) << c.name << faults[0].reason;
    }
}

TEST(DrawFacts, FileIsOptionalAndReplacedWhole) {
    test::TempFolder folder;
    EXPECT_EQ(readFactsOrNone(folder.path()), DrawFacts{});
    EXPECT_FALSE(std::filesystem::exists(folder.file("TEVORA.dat")));  // looking creates nothing
    test::writeHistory(folder.path(), test::historyFrom({"191 1149"}));
    {
        const HistoryLock shared = HistoryLock::take(folder.path(), LockMode::Shared);
        const DrawFactsReading none = readDrawFacts(folder.path(), shared);
        // A missing file is neither a fault nor a failure; only this flag tells it from an empty
        // one.
        EXPECT_FALSE(none.present);
        EXPECT_TRUE(none.faults.empty());
        EXPECT_FALSE(none.failure);
        // A writer without the exclusive lock writes nothing.
        EXPECT_TRUE(writeDrawFacts(folder.path(), sampleFacts(), shared));
        EXPECT_FALSE(std::filesystem::exists(folder.file(std::string(kDrawFactsFileName))));
    }
    const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Exclusive);
    ASSERT_TRUE(lock.held());
    // The result holds a failure, so false means that the facts were written.
    EXPECT_FALSE(writeDrawFacts(folder.path(), sampleFacts(), lock));
    const DrawFactsReading reading = readDrawFacts(folder.path(), lock);
    EXPECT_TRUE(reading.present);
    EXPECT_EQ(reading.facts, sampleFacts());
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 2U);  // the history and the facts, no partial file left
}

}  // namespace
}  // namespace tevora
