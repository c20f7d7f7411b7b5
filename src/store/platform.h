#pragma once

#include <functional>

namespace tevora {

// Where the core meets the system it runs on, beyond the files and their lock: natively
// (platform.cpp) or in a browser without threads (platform_browser.cpp, chosen by the build).
// Nothing else in the core asks which.

// The threads a long computation uses, the calling thread among them: requested when positive,
// else one per processor this process may use; always one in the browser, where the long work
// runs in a worker of its own and no thread is started.
int workerThreadCount(int requested);

// Runs task(0), ..., task(count - 1) on up to workerThreadCount(requested) threads, the calling
// thread among them, and returns once all have ended; the first exception a task threw is
// thrown again on the calling thread.
void runTasks(int count, int requested, const std::function<void(int)>& task);

// Runs beside on a thread of its own while here runs on the calling thread, and returns once both
// have ended; beside runs first, on the calling thread, in the browser or where no thread can be
// started. An exception of here is thrown again once beside has ended; else one of beside.
void runBeside(const std::function<void()>& beside, const std::function<void()>& here);

// The time now, in seconds since 1970-01-01 00:00 UTC, from the system's clock (the browser's in a
// browser). The one place the core reads the clock: everything else is handed the time.
long long systemTimeSeconds();

}  // namespace tevora
