#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace tevora::test {

// In a forked child: its files may not grow beyond limit bytes (no limit when 0), and a write
// beyond fails instead of ending the process, as on a full disk.
inline void limitFileSizes(rlim_t limit) {
    signal(SIGXFSZ, SIG_IGN);
    if (limit != 0) {
        rlimit fsize{};
        getrlimit(RLIMIT_FSIZE, &fsize);
        fsize.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &fsize);
    }
}

}  // namespace tevora::test
