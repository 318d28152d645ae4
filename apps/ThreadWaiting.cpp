#include "apps/ThreadWaiting.h"

#include <cstdlib>
#include <unistd.h>

void ChooseThreadWaiting(char **argv) {
    if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr)
        return;
    // Set before the exec, so the program run again finds it and goes on.
    if (setenv("GOMP_SPINCOUNT", ThreadSpinCount, 0) != 0)
        return;
    execv("/proc/self/exe", argv);
}
