#include "store/platform.h"

namespace tevora {

int workerThreadCount(int requested) {
    if (requested > 0) {
        return requested;
    }
    const auto cores = static_cast<int>(std::thread::hardware_concurrency());
    return cores > 0 ? cores : 1;
}

std::vector<std::thread> startWorkers(int count, const std::function<void()>& work) {
    std::vector<std::thread> pool;
    for (int t = 0; t < count; ++t) {
        pool.emplace_back(work);
    }
    return pool;
}

}  // namespace tevora
