#include "store/platform.h"

namespace tevora {

int workerThreadCount(int /*requested*/) {
    return 1;
}

void runTasks(int count, int /*requested*/, const std::function<void(int)>& task) {
    for (int i = 0; i < count; ++i) {
        task(i);
    }
}

}  // namespace tevora
