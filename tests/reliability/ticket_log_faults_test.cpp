// The ticket log under kills and a full disk: it is always the old log or the new one, whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "reliability/file_size_limit.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"
#include "tickets/ticket_log.h"

namespace tevora {
namespace {

// The ticket depends only on the generator's state: a number of three digits (100 to 999), 1 to 10
// units, a first drawing from 1 to 9000 and a note of 1 to 250 characters.
Ticket someTicket(std::mt19937& rng) {
    Ticket t;
    t.number = std::to_string(100 + rng() % 900);
    t.kind = PlayKind::Straight;
    t.units = 1 + static_cast<int>(rng() % 10);
    t.firstDraw = 1 + static_cast<int>(rng() % 9000);
    t.note = std::string(1 + rng() % 250, 'x');  // long lines: a write takes many pages
    return t;
}

// The child's endless work, ended by the parent's kill. The log is read again on each pass, so the
// id to remove comes from the file as it now stands.
[[noreturn]] void changeForEver(const std::filesystem::path& folder, unsigned seed) {
    alarm(30);  // in case the parent never gets to kill it
    std::mt19937 rng(seed);
    for (;;) {
        const TicketLog log = readTicketLog(folder).log;
        // Only additions happen up to 400 tickets: from an empty log, 20 batches of 20 give
        // exactly 400, so removals can begin after the 21st. The size test also comes first to
        // keep the modulo below from dividing by zero.
        if (log.tickets.size() > 400 && rng() % 2 == 0) {
            removeTickets(folder, {log.tickets[rng() % log.tickets.size()].id});
        } else {
            std::vector<Ticket> more;
            for (int i = 0; i < 20; ++i) {
                more.push_back(someTicket(rng));
            }
            addTickets(folder, more);
        }
    }
}

// The rounds share one folder, so each child starts from whatever the last kill left, and the log
// tends to grow from round to round. The round number seeds the child, which gives each its own
// run of tickets.
TEST(TicketLogFaults, KilledWritersLeaveTheLogWhole) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom(test::sampleDrawings(10)));
    std::mt19937 rng(20261220);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            changeForEver(folder.path(), static_cast<unsigned>(round));
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 30000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting makes sure that the child is gone before the log is read, and tells a kill from
        // an earlier end such as the alarm's signal.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended early";
        const TicketLogReading reading = readTicketLog(folder.path());
        ASSERT_FALSE(reading.failure) << reading.failure->text;
    }
    // Rounds over a log that stayed empty would prove little, so some tickets must have reached
    // the disk.
    EXPECT_FALSE(readTicketLog(folder.path()).log.tickets.empty());
}

TEST(TicketLogFaults, AFullDiskGivesANoticeAndLeavesTheLogAsItWas) {
    test::TempFolder folder;
    std::mt19937 rng(7);
    ASSERT_FALSE(addTickets(folder.path(), {someTicket(rng)}).failure);
    const std::vector<uint8_t> before =
        test::readBytes(folder.file(std::string(kTicketLogFileName)));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The limit binds the child alone. It leaves 10 bytes beyond the old log, while the 50 new
        // ticket numbers take 150 digits by themselves, so the new log cannot be written whole.
        test::limitFileSizes(before.size() + 10);
        std::vector<Ticket> more;
        for (int i = 0; i < 50; ++i) {
            more.push_back(someTicket(rng));
        }
        const TicketChange change = addTickets(folder.path(), more);
        // The exit status carries the verdict to the parent: 0 for a file failure, 1 for success
        // or another notice. _exit skips the destructors and exit handlers the child copied from
        // the parent.
        _exit(change.failure && change.failure->kind == NoticeKind::FileFailure ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no notice of the failed write";
    EXPECT_EQ(test::readBytes(folder.file(std::string(kTicketLogFileName))), before);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

}  // namespace
}  // namespace tevora
