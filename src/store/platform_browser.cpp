#include "store/platform.h"

namespace tevora {

int workerThreadCount(int /*requested*/) {
    return 1;
}

std::vector<std::thread> startWorkers(int count, const std::function<void()>& work) {
    for (int t = 0; t < count; ++t) {
        work();
    }
    return {};
}

}  // namespace tevora
