// Loaded before tevora-cli by a test, so that the program's one reading of the clock gives the
// moment the test chose (TEVORA_TEST_CLOCK, seconds since 1970 UTC), as a clock set from outside
// would. The program itself knows nothing of it.
#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

extern "C" int clock_gettime(clockid_t clock, timespec* now) noexcept {
    const char* fixed = std::getenv("TEVORA_TEST_CLOCK");
    if (clock == CLOCK_REALTIME && fixed != nullptr) {
        now->tv_sec = static_cast<time_t>(std::strtoll(fixed, nullptr, 10));
        now->tv_nsec = 0;
        return 0;
    }
    using Real = int (*)(clockid_t, timespec*);
    const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real(clock, now);
}
