/*
 * Exercises the folder lock that readers share and a writer holds alone, between lock objects in
 * one process and between processes. The last argument of take limits the wait: 0 ms asks for an
 * immediate answer, a longer one lets the caller wait for the holder to let go. The cross-process
 * test forks a child that takes a lock, reports through a pipe and keeps it for a moment while the
 * parent tries. The other tests cover a writer that rewrites the history under its own lock, a
 * folder that does not exist, and a writer competing with overlapping readers.
 */
#include "store/history_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <atomic>

#include <chrono>
#include <functional>
#include <thread>

#include "store/data_files.h"
#include "support/history_builder.h"
#include "support/temp_folder.h"

namespace tevora {
namespace {

using namespace std::chrono_literals;

TEST(HistoryLock, WritersExcludeEachOtherAndReadersShare) {
    test::TempFolder folder;
    {
        // Both readers live until the block closes, so the writer inside is refused, and the one
        // after the block gets the lock at once because they are gone.
        HistoryLock reader1 = HistoryLock::take(folder.path(), LockMode::Shared, 0ms);
        HistoryLock reader2 = HistoryLock::take(folder.path(), LockMode::Shared, 0ms);
        EXPECT_TRUE(reader1.held());
        EXPECT_TRUE(reader2.held());
        HistoryLock writer = HistoryLock::take(folder.path(), LockMode::Exclusive, 30ms);
        EXPECT_FALSE(writer.held());
        ASSERT_TRUE(writer.failure().has_value());
        EXPECT_EQ(*writer.failure(), lockBusyNotice());
    }
    HistoryLock writer = HistoryLock::take(folder.path(), LockMode::Exclusive, 0ms);
    EXPECT_TRUE(writer.held());
    EXPECT_FALSE(HistoryLock::take(folder.path(), LockMode::Shared, 0ms).held());
}

// Runs hold in a child (a forked child would share the parent's lock instead), which keeps what
// it took for 300 ms; true once the child says it holds it.
bool holdInChild(const std::function<bool()>& hold, pid_t& child) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return false;
    }
    child = ::fork();
    if (child == 0) {
        const char held = hold() ? 'y' : 'n';
        // The byte is sent even when hold failed, as 'n', so the parent's read returns instead of
        // waiting for an answer.
        static_cast<void>(::write(ready[1], &held, 1));
        // The pause must outlast the parent's two tries of 20 ms each, which have to fail while
        // the child still holds its lock.
        std::this_thread::sleep_for(300ms);
        ::_exit(0);
    }
    char held = 0;
    // The child > 0 test comes first: after a failed fork nobody would write, and the read would
    // block.
    const bool told = child > 0 && ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    return told && held == 'y';
}

// Another Tevora's writer, and another program's record lock on the history (lockf), keep both
// readers and writers waiting until they let go.
TEST(HistoryLock, AnotherProcessesLockKeepsTevoraWaitingUntilItLetsGo) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom({"123 4567"}));
    const struct {
        const char* name;
        std::function<bool()> hold;
    } holders[] = {
        {"another writer",
         [&] {
             static HistoryLock writer;  // held until the child ends
             writer = HistoryLock::take(folder.path(), LockMode::Exclusive, 0ms);
             return writer.held();
         }},
        {"a record lock of another program",
         [&] {
             // The descriptor stays open on purpose, since closing it would drop the record lock.
             // Length 0 locks from the current offset, here the start, to the end of the file
             // however far it grows.
             const int fd = ::open(folder.file("TEVORA.dat").c_str(), O_RDWR);
             return fd >= 0 && ::lockf(fd, F_LOCK, 0) == 0;
         }},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.name);
        pid_t child = -1;
        ASSERT_TRUE(holdInChild(holder.hold, child));
        for (const LockMode mode : {LockMode::Shared, LockMode::Exclusive}) {
            const HistoryLock lock = HistoryLock::take(folder.path(), mode, 20ms);
            EXPECT_FALSE(lock.held());
            EXPECT_EQ(lock.failure(), lockBusyNotice());
        }
        // 5 s is well beyond the child's 300 ms, so this take succeeds by waiting for the child to
        // end.
        EXPECT_TRUE(HistoryLock::take(folder.path(), LockMode::Exclusive, 5s).held());
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
}

TEST(HistoryLock, AWriterThatReplacedTheHistoryStillKeepsOthersOut) {
    test::TempFolder folder;
    const HistoryLock writer = HistoryLock::take(folder.path(), LockMode::Exclusive, 0ms);
    ASSERT_TRUE(writer.held());
    HistoryFile file(folder.path(), writer);
    ASSERT_TRUE(file.write(1, test::historyFrom({"123 4567"})));
    ASSERT_TRUE(file.sync());
    // The lock has to survive the history file being written anew: both modes are still refused
    // while writer is in scope.
    EXPECT_FALSE(HistoryLock::take(folder.path(), LockMode::Shared, 0ms).held());
    EXPECT_FALSE(HistoryLock::take(folder.path(), LockMode::Exclusive, 0ms).held());
}

TEST(HistoryLock, AFolderThatCannotHoldTheFileIsAnOpenFailure) {
    const HistoryLock lock =
        HistoryLock::take("/nonexistent-tevora-folder", LockMode::Exclusive, 0ms);
    EXPECT_FALSE(lock.held());
    ASSERT_TRUE(lock.failure().has_value());
    EXPECT_NE(lock.failure()->text.find("開くことができません"), std::string::npos);
}

// Readers that take the lock back to back, one always holding it, do not keep a writer out.
TEST(HistoryLock, ReadersOneAfterAnotherDoNotStarveAWriter) {
    test::TempFolder folder;
    test::writeHistory(folder.path(), test::historyFrom({"123 4567"}));
    std::atomic<bool> stop = false;
    const auto reader = [&] {
        while (!stop) {
            const HistoryLock lock = HistoryLock::take(folder.path(), LockMode::Shared);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    };
    std::thread first(reader);
    // The 7 ms offset against holds of 15 ms makes the readers overlap: one holds from about 0 to
    // 15, the other from 7 to 22, so a writer that merely waited for a free moment might find
    // none.
    std::this_thread::sleep_for(std::chrono::milliseconds(7));
    std::thread second(reader);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const HistoryLock writer =
        HistoryLock::take(folder.path(), LockMode::Exclusive, std::chrono::milliseconds(2000));
    // The result is kept and checked after the joins, because leaving the test with a thread still
    // joinable would end the whole program.
    const bool held = writer.held();
    stop = true;
    first.join();
    second.join();
    EXPECT_TRUE(held);
}

}  // namespace
}  // namespace tevora
