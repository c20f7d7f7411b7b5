/*
 * Does the same work in turn on the single calling thread, for a build with Emscripten.
 */
#include "store/platform.h"

#include <emscripten/html5.h>

#include <cmath>
#include <exception>

namespace tevora {

int workerThreadCount(int /*requested*/) {
    return 1;
}

void runTasks(int count, int /*requested*/, const std::function<void(int)>& task) {
    for (int i = 0; i < count; ++i) {
        // An exception leaves at once, so later tasks are not run.
        task(i);
    }
}

void runBeside(const std::function<void()>& beside, const std::function<void()>& here) {
    std::exception_ptr besideThrew;
    try {
        beside();
    } catch (...) {
        besideThrew = std::current_exception();
    }
    // An exception thrown here leaves directly and so takes precedence over one kept from beside.
    here();
    if (besideThrew) {
        std::rethrow_exception(besideThrew);
    }
}

long long systemTimeSeconds() {
    // Milliseconds of the page's clock, whatever the phone's time zone.
    return static_cast<long long>(std::floor(emscripten_date_now() / 1000.0));
}

}  // namespace tevora
