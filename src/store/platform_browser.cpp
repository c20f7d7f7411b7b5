#include "store/platform.h"

namespace tevora {

int workerThreadCount(int /*requested*/) {
    return 1;
}

}  // namespace tevora
