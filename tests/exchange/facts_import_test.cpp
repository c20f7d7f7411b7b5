// The dates and payouts an import brings in, and the export that gives them back.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/facts_import.h"
#include "exchange/history_csv.h"
#include "exchange/history_import.h"
#include "store/draw_facts.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

// A temporary data folder with its own AppState pointed at it, so each test starts with no history
// and no facts. The folder is declared first and so is destroyed last, after the state that refers
// to it.
struct Folder {
    test::TempFolder folder;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    Folder() { state->dataFolder = folder.path(); }

    // Parses and imports in one step, leaving the confirmation argument at its default, so a
    // doubtful value is refused here. A test that wants to confirm one calls importHistory itself.
    ImportOutcome import(const std::string& csv, bool replace = false) {
        return importHistory(*state, parseHistoryCsv(csv), replace);
    }
    // Reads the facts from the folder, not from the state, so that the tests see what was really
    // written. The shared lock ends with the call and is not held while the next import runs.
    DrawFacts facts() const {
        const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Shared);
        return readDrawFacts(folder.path(), lock).facts;
    }
};

// Splits at line feeds. The one that ends the text adds no empty last element, so an export of
// 7105 drawings gives 7106 lines with its header.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        all.push_back(line);
    }
    return all;
}

// Pairs header names with values by position, so that tables with other columns, or the same ones
// in another order, can be compared by name. Quotes are not understood, and pairing stops at the
// shorter of the two lines.
std::map<std::string, std::string> fieldsOf(const std::string& header, const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream names(header);
    // std::getline gives no field after a closing comma, so "1,500," would yield two values. The
    // added comma makes the empty third one appear.
    std::istringstream values(line + ",");
    std::string name;
    std::string value;
    while (std::getline(names, name, ',') && std::getline(values, value, ',')) {
        fields[name] = value;
    }
    return fields;
}

TEST(FactsImport, ImportKeepsDatesAndPayoutsAndExportGivesThemBack) {
    Folder f;
    const ImportOutcome outcome = f.import(
        "draw,date,n3,n4,n3_straight,n4_box\n1,1994-10-07,191,1149,119800,\n2,,988,7921,,38400\n");
    ASSERT_TRUE(outcome.problems.empty());
    ASSERT_FALSE(outcome.failure);
    EXPECT_FALSE(outcome.factsFailure);
    // Counts drawings, not values: drawing 1 brings a date and a payout, drawing 2 only a payout,
    // three values in two drawings.
    EXPECT_EQ(outcome.factsChanged, 2);
    const DrawFacts facts = f.facts();
    EXPECT_EQ(drawDate(facts, 1), 19941007);
    EXPECT_EQ(drawPayout(facts, 1, Game::N3, TicketKind::Straight), 119800);
    EXPECT_EQ(drawPayout(facts, 2, Game::N4, TicketKind::Box), 38400);
    EXPECT_EQ(exportHistory(*f.state).csv, "draw,date,n3,n4\n1,1994-10-07,191,1149\n2,,988,7921\n");
    // Index 2 is drawing 2, after the header and drawing 1. Nine payout columns follow the digits;
    // 38400 stands in the seventh, n4_box, behind six empty ones.
    EXPECT_EQ(lines(exportHistory(*f.state, true).csv)[2], "2,,988,7921,,,,,,,38400,,");
    // The same file again changes nothing and writes nothing.
    EXPECT_EQ(f.import("draw,date,n3,n4\n1,1994-10-07,191,1149\n").factsChanged, 0);
}

TEST(FactsImport, AFileWithoutDatesOrPayoutsWritesNoFactsFile) {
    Folder f;
    ASSERT_TRUE(f.import("draw,n3,n4\n1,191,1149\n").problems.empty());
    EXPECT_FALSE(std::filesystem::exists(f.folder.file(std::string(kDrawFactsFileName))));
}

TEST(FactsImport, PayoutsOnlyComeInForStoredDrawings) {
    Folder f;
    // Without a history there is no drawing to take them.
    EXPECT_FALSE(f.import("draw,n3_straight\n1,500\n").problems.empty());
    // The refused payouts must not leave an empty history behind either.
    EXPECT_FALSE(std::filesystem::exists(f.folder.file("TEVORA.dat")));
    ASSERT_TRUE(f.import("draw,n3,n4\n1,555,1149\n2,988,7921\n").problems.empty());
    const ImportOutcome outcome =
        f.import("draw,n3_straight,n3_box,n4_box\n1,500,100,200\n3,700,,\n");
    ASSERT_TRUE(outcome.problems.empty());
    // Only drawing 1 counts. The row for drawing 3, which the history does not hold, is passed
    // over without being a problem.
    EXPECT_EQ(outcome.factsChanged, 1);
    const DrawFacts facts = f.facts();
    EXPECT_EQ(drawPayout(facts, 1, Game::N3, TicketKind::Straight), 500);
    // A box of 555 cannot exist and is not taken.
    EXPECT_EQ(drawPayout(facts, 1, Game::N3, TicketKind::Box), std::nullopt);
    // Unlike 555, 1149 has different digits and so can be ordered in other ways: its box payout is
    // kept.
    EXPECT_EQ(drawPayout(facts, 1, Game::N4, TicketKind::Box), 200);
    // Neither drawing 2, which got nothing, nor the skipped drawing 3 may leave an empty entry.
    EXPECT_EQ(facts.drawings.size(), 1U);
}

TEST(FactsImport, AReplacedDrawingLosesThePayoutsOfItsOldDigitsAndKeepsItsDate) {
    Folder f;
    ASSERT_TRUE(
        f.import("draw,date,n3,n4,n3_straight\n1,1994-10-07,191,1149,119800\n").problems.empty());
    // Replaces 191 by 192 in a file with no date column. The payout of 119800 belonged to 191 and
    // has to go, while the missing date column must not erase the stored date.
    ASSERT_TRUE(f.import("draw,n3,n4\n1,192,1149\n", true).problems.empty());
    const DrawFacts facts = f.facts();
    EXPECT_EQ(drawDate(facts, 1), 19941007) << "a drawing's date is not its digits'";
    EXPECT_EQ(drawPayout(facts, 1, Game::N3, TicketKind::Straight), std::nullopt);
}

// The shipped history and payouts taken into a new folder give the payouts file back, field by
// field, and the history's dates.
TEST(FactsImport, BundledDataComesBackWhole) {
    Folder f;
    const std::string data = TEVORA_SHIPPED_DATA;
    // The history has to go in first, since payouts are taken only for drawings already stored.
    ASSERT_TRUE(importHistory(*f.state, readHistoryFiles({data + "/numbers-history.csv"}), false)
                    .problems.empty());
    const ImportOutcome payouts =
        importHistory(*f.state, readHistoryFiles({data + "/numbers-payouts.csv"}), false);
    ASSERT_TRUE(payouts.problems.empty());
    ASSERT_FALSE(payouts.failure);
    EXPECT_EQ(payouts.factsChanged, 7054);

    const std::vector<std::string> exported = lines(exportHistory(*f.state, true).csv);
    std::ifstream payoutFile(data + "/numbers-payouts.csv");
    std::ifstream historyFile(data + "/numbers-history.csv");
    std::string payoutHeader;
    std::string historyHeader;
    std::getline(payoutFile, payoutHeader);
    std::getline(historyFile, historyHeader);
    // The header and 7105 drawings. Checked before the loops, which index this list by line
    // number.
    ASSERT_EQ(exported.size(), 7106U);
    std::string line;
    // The header is already read, so n starts at 1 and line n of the file is compared with line n
    // of the export. This needs the file to list the drawings in the export's order without gaps.
    for (std::size_t n = 1; std::getline(historyFile, line); ++n) {
        const auto expected = fieldsOf(historyHeader, line);
        auto actual = fieldsOf(exported[0], exported[n]);
        // Only the file's own columns are compared; further ones in the export do not matter. A
        // column missing from the export reads as empty through operator[], so it shows only where
        // the file has a value.
        for (const auto& [name, value] : expected) {
            ASSERT_EQ(actual[name], value) << "drawing " << n << " " << name;
        }
    }
    std::size_t drawings = 0;
    for (std::size_t n = 1; std::getline(payoutFile, line); ++n, ++drawings) {
        const auto expected = fieldsOf(payoutHeader, line);
        auto actual = fieldsOf(exported[0], exported[n]);
        for (const auto& [name, value] : expected) {
            ASSERT_EQ(actual[name], value) << "drawing " << n << " " << name;
        }
    }
    // Without this count, a payouts file that could not be opened would pass, as the loop above
    // would never run.
    EXPECT_EQ(drawings, 7054U);
    // The last drawing lies past the 7054 that have payouts, so its columns stay empty.
    EXPECT_EQ(fieldsOf(exported[0], exported[7105])["n3_straight"], "");
}

// Drawings 1339.. of the Monday-to-Friday calendar, dated from 2004-06-30 (a Wednesday).
std::string calendarCsv() {
    return "draw,date,n3,n4\n1339,2004-06-30,123,1234\n1340,2004-07-01,234,2345\n"
           "1341,2004-07-02,345,3456\n";
}

// Undated drawings 1 to 1338, so that calendarCsv can go on at 1339 without a gap and only its
// three dates bear on the checks.
std::string filledHistory() {
    std::string csv = "draw,n3,n4\n";
    for (int n = 1; n < 1339; ++n) {
        csv += std::to_string(n) + ",111,1111\n";
    }
    return csv;
}

// Dates and payouts are checked as they come in: out of order is refused naming both dates; far
// from the calendar, or above any payout ever paid, is taken only when confirmed. Nothing is
// written for a refusal.
TEST(FactsImport, DatesAndPayoutsAreCheckedAtEntry) {
    // Drawing 1341 falls on Friday 2004-07-02, so the calendar expects 1342 on Monday 2004-07-05.
    // Cases add 1342, or with replace set change the stored 1340.
    const struct {
        const char* name;
        std::string csv;
        bool replace;
        const char* says;  // nullptr: taken as it is
        // Whether confirming would let the file in. Dates out of order and negative amounts are
        // refused outright and leave this false.
        bool doubt;
    } cases[] = {
        {"on the calendar", "draw,date,n3,n4\n1342,2004-07-05,456,4567\n", false, nullptr, false},
        {"before the drawing before", "draw,date,n3,n4\n1342,2004-07-01,456,4567\n", false,
         "第1342回の抽選日 2004-07-01 が第1341回の抽選日 2004-07-02 より前です", false},
        {"after the drawing after", "draw,date,n3,n4\n1340,2004-07-03,234,2345\n", true,
         "第1341回の抽選日 2004-07-02 が第1340回の抽選日 2004-07-03 より前です", false},
        {"far from the calendar", "draw,date,n3,n4\n1342,2030-01-01,456,4567\n", false,
         "第1342回の抽選日 2030-01-01 は、抽選の暦の上の日付 2004-07-05 から離れています", true},
        {"above any payout", "draw,date,n3,n4,n4_straight\n1342,2004-07-05,456,4567,9000000\n",
         false, "9,000,000円 は、これまでの最高額 2,717,700円 を超えています", true},
        {"a negative payout", "draw,date,n3,n4,n4_straight\n1342,2004-07-05,456,4567,-119800\n",
         false, "負の金額です", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        ASSERT_TRUE(f.import(filledHistory()).problems.empty());
        ASSERT_TRUE(f.import(calendarCsv()).problems.empty());
        // Facts and history are both kept from before the import, because a refusal over a date or
        // payout must not let the digits of the same row through.
        const DrawFacts before = f.facts();
        const std::vector<uint8_t> history = test::readBytes(f.folder.file("TEVORA.dat"));
        const ImportOutcome outcome = f.import(c.csv, c.replace);
        if (c.says == nullptr) {
            EXPECT_TRUE(outcome.problems.empty());
            EXPECT_EQ(outcome.factsChanged, 1);
            continue;
        }
        ASSERT_EQ(outcome.problems.size(), 1u);
        EXPECT_NE(outcome.problems[0].reason.find(c.says), std::string::npos)
            << outcome.problems[0].reason;
        EXPECT_EQ(outcome.problems[0].line, 2);
        EXPECT_EQ(outcome.doubtful, c.doubt);
        EXPECT_EQ(f.facts(), before);
        EXPECT_EQ(test::readBytes(f.folder.file("TEVORA.dat")), history);
        if (c.doubt) {
            // The same file again, now with the last argument confirming it: what was only
            // doubtful is taken.
            const ImportOutcome confirmed =
                importHistory(*f.state, parseHistoryCsv(c.csv), c.replace, {}, true);
            EXPECT_TRUE(confirmed.problems.empty());
            EXPECT_EQ(confirmed.factsChanged, 1);
        }
    }
}

// The payout dialog asks first where the import wants --force, and refuses what it refuses.
TEST(FactsImport, TheEntryAsksFirstAboutADoubtfulPayout) {
    Folder f;
    ASSERT_TRUE(f.import(filledHistory()).problems.empty());
    ASSERT_TRUE(f.import(calendarCsv()).problems.empty());
    FactsEntry entry;
    entry.drawNo = "1341";
    entry.date = "2004-07-02";
    // Payouts stand in column order, five for N3 and then those for N4, so index 5 is N4 straight,
    // as the reads below show.
    entry.payouts[5] = "9000000";
    const FactsEntryOutcome asked = enterDrawFacts(*f.state, entry);
    ASSERT_TRUE(asked.question);
    EXPECT_NE(asked.question->find("これまでの最高額"), std::string::npos);
    EXPECT_FALSE(asked.saved);
    EXPECT_EQ(drawPayout(f.facts(), 1341, Game::N4, TicketKind::Straight), std::nullopt);
    EXPECT_TRUE(enterDrawFacts(*f.state, entry, true).saved);
    EXPECT_EQ(drawPayout(f.facts(), 1341, Game::N4, TicketKind::Straight), 9000000);

    // Earlier than drawing 1340 on 2004-07-01. The call confirms, which settles the large payout
    // still in the entry but cannot settle a date out of order.
    entry.date = "2004-06-29";
    const FactsEntryOutcome refused = enterDrawFacts(*f.state, entry, true);
    EXPECT_FALSE(refused.saved);
    ASSERT_TRUE(refused.notice);
    EXPECT_NE(refused.notice->text.find("2004-06-29 が第1340回の抽選日 2004-07-01 より前です"),
              std::string::npos)
        << refused.notice->text;
    // The date is put right again so that the negative payout alone is left to refuse.
    entry.date = "2004-07-02";
    entry.payouts[5] = "-119800";
    EXPECT_FALSE(enterDrawFacts(*f.state, entry, true).saved);
}

// A negative payout written into the file by hand is no payout: its line is a fault.
TEST(FactsImport, ANegativePayoutInTheFileIsNotRead) {
    // Given straight to the parser, because an import would refuse the amount before it could
    // reach the file.
    const DrawFactsReading reading = parseDrawFacts(
        "draw,date,n3,n4,n3_straight,n3_box,n3_set_straight,n3_set_box,n3_mini,n4_straight,"
        "n4_box,n4_set_straight,n4_set_box\n1,1994-10-07,191,1149,-119800,,,,,,,,\n");
    ASSERT_EQ(reading.faults.size(), 1u);
    EXPECT_EQ(reading.faults[0], "2行目: n3_straight が負の金額です");
    EXPECT_EQ(drawPayout(reading.facts, 1, Game::N3, TicketKind::Straight), std::nullopt);
}

}  // namespace
}  // namespace tevora
