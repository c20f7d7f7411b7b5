/*
 * Supplies threads and the clock from the operating system. runTasks shares numbered tasks among a
 * pool and the calling thread, while runBeside pairs two jobs. Both hold exceptions back until
 * every started thread is joined, because the threads use locals of the function that started
 * them.
 */
#include "store/platform.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace tevora {

int workerThreadCount(int requested) {
    if (requested > 0) {
        return requested;
    }
    // The processors this process may run on, not the machine's.
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
#endif
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void runTasks(int count, int requested, const std::function<void(int)>& task) {
    // Never more threads than tasks: 8 requested for 3 tasks gives 3, and a count of 0 still gives
    // the calling thread.
    const int threads = std::clamp(workerThreadCount(requested), 1, std::max(1, count));
    std::atomic<int> next{0};
    std::mutex mutex;
    std::exception_ptr failure;
    auto work = [&] {
        // The atomic increment hands each index to exactly one thread. A task that throws does not
        // stop the others; the remaining indexes are still run.
        for (int i = next++; i < count; i = next++) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads there are, this one among them, take every task
        }
    }
    work();
    for (std::thread& thread : pool) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void runBeside(const std::function<void()>& beside, const std::function<void()>& here) {
    std::exception_ptr besideThrew;
    const auto guarded = [&] {
        try {
            beside();
        } catch (...) {
            besideThrew = std::current_exception();
        }
    };
    std::optional<std::thread> thread;
    try {
        thread.emplace(guarded);
    } catch (const std::system_error&) {
        guarded();
    }
    try {
        here();
    } catch (...) {
        // Destroying a thread that is still joinable ends the program, so it is joined before the
        // exception leaves.
        if (thread) {
            thread->join();
        }
        throw;
    }
    if (thread) {
        thread->join();
    }
    if (besideThrew) {
        std::rethrow_exception(besideThrew);
    }
}

long long systemTimeSeconds() {
    timespec now{};
    // A clock that cannot be read gives 0.
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return 0;
    }
    return static_cast<long long>(now.tv_sec);
}

}  // namespace tevora
