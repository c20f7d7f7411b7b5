#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace tevora {

// Where the core meets the system it runs on, beyond the files and their lock: natively
// (platform.cpp) or in a browser without threads (platform_browser.cpp, chosen by the build).
// Nothing else in the core asks which.

// The threads a long computation uses: requested when positive, else one per core; always one
// in the browser, where the long work runs in a worker of its own.
int workerThreadCount(int requested);

// Starts work on count threads for the caller to join. In the browser it runs work count times
// in turn before it returns, and no thread is left to join.
std::vector<std::thread> startWorkers(int count, const std::function<void()>& work);

}  // namespace tevora
