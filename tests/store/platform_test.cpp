/*
 * Checks that runTasks calls the task once for each index below count, whatever number of threads
 * is asked for, and that an exception from one task reaches the caller after the others have run.
 */
#include "store/platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace tevora {
namespace {

TEST(RunTasks, EachTaskOnceWhateverTheThreadsAndTheFailureOnTheCaller) {
    const struct {
        const char* name;
        int count;
        int threads;
    } cases[] = {{"none", 0, 4},
                 {"one on one thread", 1, 1},
                 {"more threads", 3, 16},
                 {"many on three", 100, 3},
                 {"every processor", 50, 0}};
    for (const auto& c : cases) {
        // One counter per index, so a skipped index cannot be hidden by one run twice; atomic
        // because tasks may run at the same time.
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.count));
        runTasks(c.count, c.threads, [&runs](int i) { ++runs[static_cast<std::size_t>(i)]; });
        for (const std::atomic<int>& n : runs) {
            EXPECT_EQ(n.load(), 1) << c.name;
        }
    }
    std::atomic<int> ran{0};
    EXPECT_THROW(runTasks(20, 4,
                          [&ran](int i) {
                              // Counted before the throw, so task 7 is part of the 20.
                              ++ran;
                              if (i == 7) {
                                  throw std::runtime_error("task 7");
                              }
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 20);  // the others still ran, so none is left half done
}

}  // namespace
}  // namespace tevora
