#include "store/platform.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <thread>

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
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

long long systemTimeSeconds() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return 0;
    }
    return static_cast<long long>(now.tv_sec);
}

}  // namespace tevora
