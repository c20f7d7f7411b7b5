#include "store/history_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/temp_folder.h"

namespace tevora {
namespace {

using namespace std::chrono_literals;

TEST(HistoryLock, WritersExcludeEachOtherAndReadersShare) {
    test::TempFolder folder;
    {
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

TEST(HistoryLock, AnotherProcessWaitsUntilTheHolderLetsGo) {
    test::TempFolder folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child holds the lock: a forked child would share the parent's lock instead.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const HistoryLock writer = HistoryLock::take(folder.path(), LockMode::Exclusive, 0ms);
        const char held = writer.held() ? 'y' : 'n';
        static_cast<void>(::write(ready[1], &held, 1));
        std::this_thread::sleep_for(300ms);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_FALSE(HistoryLock::take(folder.path(), LockMode::Exclusive, 20ms).held());
    EXPECT_TRUE(HistoryLock::take(folder.path(), LockMode::Exclusive, 5s).held());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(HistoryLock, AFolderThatCannotHoldTheFileIsAnOpenFailure) {
    const HistoryLock lock =
        HistoryLock::take("/nonexistent-tevora-folder", LockMode::Exclusive, 0ms);
    EXPECT_FALSE(lock.held());
    ASSERT_TRUE(lock.failure().has_value());
    EXPECT_NE(lock.failure()->text.find("開くことができません"), std::string::npos);
}

}  // namespace
}  // namespace tevora
