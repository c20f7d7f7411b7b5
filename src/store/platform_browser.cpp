#include "store/platform.h"

#include <emscripten/html5.h>

#include <cmath>

namespace tevora {

int workerThreadCount(int /*requested*/) {
    return 1;
}

void runTasks(int count, int /*requested*/, const std::function<void(int)>& task) {
    for (int i = 0; i < count; ++i) {
        task(i);
    }
}

long long systemTimeSeconds() {
    // Milliseconds of the page's clock, whatever the phone's time zone.
    return static_cast<long long>(std::floor(emscripten_date_now() / 1000.0));
}

}  // namespace tevora
