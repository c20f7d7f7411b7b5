/*
 * Exercises the ticket store without a window: the check that refuses a ticket, the tab-separated
 * log in a history folder, and the CSV text for export and import. The log tests work in a fresh
 * temporary folder, change it through addTickets, replaceTicket and removeTickets, then compare
 * the file's bytes, because a returned result alone would not show what reached the disk. Refusals
 * and faults are matched by a fragment of their Japanese message, so the wording around it may
 * change but the named cause may not.
 */
#include "tickets/ticket_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace tevora {
namespace {

using test::TempFolder;

// Fields that have no parameter here keep the defaults of Ticket; ids are handed out later by
// addTickets. Without further arguments the ticket is one unit for drawing 7106 alone, so a test
// spells out just what it is about.
Ticket ticket(Game game, std::string number, PlayKind kind, int units = 1, int first = 7106,
              int draws = 1, std::string note = "") {
    Ticket t;
    t.game = game;
    t.number = std::move(number);
    t.kind = kind;
    t.units = units;
    t.firstDraw = first;
    t.draws = draws;
    t.note = std::move(note);
    return t;
}

std::string fileText(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = test::readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(TicketRefusal, EveryTicketThatCannotBeBoughtIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        Ticket ticket;
        const char* reason;  // a part of the message; nullptr: bought
    };
    // A run ends at first + draws - 1: 9991 with 10 drawings ends at 10000 and is accepted, while
    // 9995 with 7 ends at 10001 and is refused although it starts in range. Units and drawings are
    // both tried at 0 and 11, just outside 1 to 10. Equal digits rule out box and set, but not
    // straight.
    const Case cases[] = {
        {"n3 straight", ticket(Game::N3, "012", PlayKind::Straight), nullptr},
        {"n4 set", ticket(Game::N4, "1123", PlayKind::Set, 10, 9991, 10), nullptr},
        {"mini of two digits", ticket(Game::N3, "07", PlayKind::Mini), nullptr},
        {"box of equal digits", ticket(Game::N3, "777", PlayKind::Box), "すべての桁が同じ"},
        {"set of equal digits", ticket(Game::N4, "0000", PlayKind::Set), "すべての桁が同じ"},
        {"straight of equal digits", ticket(Game::N4, "0000", PlayKind::Straight), nullptr},
        {"mini for n4", ticket(Game::N4, "12", PlayKind::Mini), "ナンバーズ３だけ"},
        {"mini of three digits", ticket(Game::N3, "123", PlayKind::Mini), "2桁"},
        {"n3 of four digits", ticket(Game::N3, "1234", PlayKind::Straight), "3桁"},
        {"leading zero dropped", ticket(Game::N4, "123", PlayKind::Straight), "4桁"},
        {"a letter", ticket(Game::N3, "12a", PlayKind::Straight), "3桁"},
        {"no units", ticket(Game::N3, "123", PlayKind::Box, 0), "口数"},
        {"eleven units", ticket(Game::N3, "123", PlayKind::Box, 11), "口数"},
        {"no drawings", ticket(Game::N3, "123", PlayKind::Box, 1, 7106, 0), "継続回数"},
        {"eleven drawings", ticket(Game::N3, "123", PlayKind::Box, 1, 7106, 11), "継続回数"},
        {"drawing 0", ticket(Game::N3, "123", PlayKind::Box, 1, 0), "回号"},
        {"beyond 10000", ticket(Game::N3, "123", PlayKind::Box, 1, 10001), "回号"},
        {"run past 10000", ticket(Game::N3, "123", PlayKind::Box, 1, 9995, 7), "第10001回"},
        {"note with a line break", ticket(Game::N3, "123", PlayKind::Box, 1, 1, 1, "a\nb"), "メモ"},
        {"note not utf-8", ticket(Game::N3, "123", PlayKind::Box, 1, 1, 1, "\x82\xa0"), "メモ"},
    };
    for (const Case& c : cases) {
        const std::optional<Notice> refusal = ticketRefusal(c.ticket);
        if (c.reason == nullptr) {
            // The message is streamed only when the expectation fails, which is when refusal holds
            // a value, so an empty optional is not dereferenced.
            EXPECT_FALSE(refusal) << c.name << ": " << refusal->text;
        } else {
            // ASSERT rather than EXPECT, since the next lines dereference refusal.
            ASSERT_TRUE(refusal) << c.name;
            EXPECT_EQ(refusal->title, "注意") << c.name;
            EXPECT_NE(refusal->text.find(c.reason), std::string::npos)
                << c.name << ": " << refusal->text;
        }
    }
}

TEST(TicketLog, AddChangeRemoveKeepTheFileWholeAndTheIdsUnique) {
    TempFolder folder;
    TicketChange added = addTickets(
        folder.path(), {ticket(Game::N3, "012", PlayKind::Box, 2, 7100, 3, "誕生日, \"A\""),
                        ticket(Game::N4, "0909", PlayKind::Straight)});
    ASSERT_FALSE(added.failure) << added.failure->text;
    EXPECT_EQ(added.ids, (std::vector<int>{1, 2}));

    TicketChange removed = removeTickets(folder.path(), {2});
    ASSERT_FALSE(removed.failure);
    // A removed ticket's id is never given again.
    added = addTickets(folder.path(), {ticket(Game::N3, "45", PlayKind::Mini)});
    EXPECT_EQ(added.ids, (std::vector<int>{3}));

    // A copy of the stored ticket, id included; replaceTicket needs that id to know which line to
    // replace.
    Ticket changed = *added.log.find(1);
    changed.units = 5;
    ASSERT_FALSE(replaceTicket(folder.path(), changed).failure);

    const TicketLogReading reading = readTicketLog(folder.path());
    ASSERT_FALSE(reading.failure);
    ASSERT_EQ(reading.log.tickets.size(), 2u);
    EXPECT_EQ(reading.log.tickets[0], changed);
    EXPECT_EQ(reading.log.tickets[1].number, "45");
    // The header holds the format version and the next id to give: 4, as 1 to 3 were handed out,
    // though 2 is gone. The note is the last field and keeps its comma and quotes as they are,
    // because only tabs separate fields. An empty note still leaves its tab at the end of the
    // line.
    EXPECT_EQ(fileText(folder.file(std::string(kTicketLogFileName))),
              "TEVORA-TICKETS\t1\t4\n"
              "1\tn3\t012\tbox\t5\t7100\t3\t誕生日, \"A\"\n"
              "3\tn3\t45\tmini\t1\t7106\t1\t\n");
}

TEST(TicketLog, ARefusedOrFailedChangeWritesNothing) {
    TempFolder folder;
    ASSERT_FALSE(addTickets(folder.path(), {ticket(Game::N3, "123", PlayKind::Box)}).failure);
    const std::filesystem::path file = folder.file(std::string(kTicketLogFileName));
    const std::string before = fileText(file);

    // One bad ticket among good ones refuses them all.
    TicketChange change = addTickets(folder.path(), {ticket(Game::N3, "124", PlayKind::Box),
                                                     ticket(Game::N3, "555", PlayKind::Box)});
    ASSERT_TRUE(change.failure);
    EXPECT_EQ(fileText(file), before);
    // Id 1 exists and 9 does not. The whole removal must fail, naming the missing id, instead of
    // removing the one it can find.
    change = removeTickets(folder.path(), {1, 9});
    ASSERT_TRUE(change.failure);
    EXPECT_NE(change.failure->text.find("番号9"), std::string::npos);
    EXPECT_EQ(fileText(file), before);

    // Without the writer lock nothing is written, not even by a direct call.
    const HistoryLock shared = HistoryLock::take(folder.path(), LockMode::Shared);
    // A true result means failure here. The empty log differs from the stored one, so a write that
    // slipped through would show in the comparison below.
    EXPECT_TRUE(writeTicketLog(folder.path(), shared, TicketLog{}));
    EXPECT_EQ(fileText(file), before);
    // A refused write must not leave a partly written .part file beside the log either.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

TEST(TicketLog, ADamagedFileIsReportedByLineAndNeverOverwritten) {
    struct Case {
        const char* name;
        const char* text;
        const char* fault;
    };
    // A ticket line has eight fields, the note being the last even when empty; "field missing" has
    // seven. Ids must be unique and below the next id in the header, so id 2 with next id 2 is a
    // fault. The last case is well formed but fails the rules for buying: 111 as a box.
    const Case cases[] = {
        {"no header", "1\tn3\t123\tbox\t1\t1\t1\t\n", "1行目"},
        {"later version", "TEVORA-TICKETS\t2\t5\n", "第2版"},
        {"field missing", "TEVORA-TICKETS\t1\t5\n1\tn3\t123\tbox\t1\t1\t\n", "2行目"},
        {"id twice",
         "TEVORA-TICKETS\t1\t5\n1\tn3\t123\tbox\t1\t1\t1\t\n1\tn3\t124\tbox\t1\t1\t1\t\n", "3行目"},
        {"id not below next", "TEVORA-TICKETS\t1\t2\n2\tn3\t123\tbox\t1\t1\t1\t\n", "2行目"},
        {"ticket that cannot be", "TEVORA-TICKETS\t1\t5\n1\tn3\t111\tbox\t1\t1\t1\t\n", "2行目"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::filesystem::path file = folder.file(std::string(kTicketLogFileName));
        const std::string text = c.text;
        test::writeBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
        const TicketLogReading reading = readTicketLog(folder.path());
        ASSERT_TRUE(reading.failure) << c.name;
        ASSERT_FALSE(reading.faults.empty()) << c.name;
        EXPECT_NE(reading.faults.front().find(c.fault), std::string::npos)
            << c.name << ": " << reading.faults.front();
        // The added ticket is a good one, so the failure can only come from the damaged file,
        // which must keep its bytes for a repair by hand.
        EXPECT_TRUE(addTickets(folder.path(), {ticket(Game::N3, "123", PlayKind::Box)}).failure)
            << c.name;
        EXPECT_EQ(fileText(file), text) << c.name;
    }
}

TEST(TicketCsv, ExportAndImportKeepEveryFieldAndLeadingZeros) {
    std::vector<Ticket> tickets = {ticket(Game::N3, "007", PlayKind::Set, 3, 12, 10, "a,\"b\""),
                                   ticket(Game::N3, "05", PlayKind::Mini),
                                   ticket(Game::N4, "0012", PlayKind::Box, 10, 9991, 10)};
    const std::string csv = ticketsCsv(tickets);
    // The header is cut at the first carriage return, so this also requires CRLF line ends.
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "game,number,kind,units,from,draws,note");
    EXPECT_NE(csv.find("n3,007,set,3,12,10,\"a,\"\"b\"\"\""), std::string::npos);
    // A UTF-8 byte order mark in front must be skipped; otherwise it would stick to the first
    // header name.
    const TicketCsvReading back = parseTicketsCsv("\xEF\xBB\xBF" + csv);
    ASSERT_TRUE(back.problems.empty()) << back.problems.front();
    EXPECT_EQ(back.tickets, tickets);

    // CP932 bytes of the note "メモ".
    const TicketCsvReading cp932 = parseTicketsCsv("n3,123,box,1,1,1,\x83\x81\x83\x82\r\n");
    ASSERT_EQ(cp932.tickets.size(), 1u);
    EXPECT_EQ(cp932.tickets[0].note, "メモ");

    // The second line lacks the note and is accepted, so the single problem belongs to the third,
    // a box of equal digits. Lines are counted with the header, and one bad line means that no
    // ticket is returned at all.
    const TicketCsvReading bad = parseTicketsCsv(
        "game,number,kind,units,from,draws,note\nn3,123,box,1,1,1\nn3,333,box,1,1,1\n");
    EXPECT_TRUE(bad.tickets.empty());
    ASSERT_EQ(bad.problems.size(), 1u);
    EXPECT_TRUE(bad.problems[0].starts_with("3行目")) << bad.problems[0];
}

}  // namespace
}  // namespace tevora
