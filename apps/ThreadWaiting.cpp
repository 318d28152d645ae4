#include "apps/ThreadWaiting.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sched.h>
#include <unistd.h>

namespace {

// The threads running on the machine at this moment, this one included, from the kernel's count in
// /proc/loadavg ("0.52 0.58 0.59 3/512 4711"); -1 when it cannot be read. Not the load averages: they
// keep the program's own last runs for a minute.
int RunningNow() {
    std::FILE *file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr)
        return -1;
    double averages[3];
    int running = -1;
    int total = 0;
    if (std::fscanf(file, "%lf %lf %lf %d/%d", &averages[0], &averages[1], &averages[2], &running, &total) != 5)
        running = -1;
    std::fclose(file);
    return running;
}

// The other threads running, the median of a few looks a millisecond apart (one look may fall between a
// busy machine's time slices); -1 when unknown.
int OthersRunning() {
    std::array<int, 5> looks{};
    for (std::size_t i = 0; i < looks.size(); ++i) {
        if (i > 0) {
            const timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
        looks[i] = RunningNow();
        if (looks[i] < 0)
            return -1;
    }
    std::nth_element(looks.begin(), looks.begin() + looks.size() / 2, looks.end());
    return std::max(looks[looks.size() / 2] - 1, 0);
}

// The cores this process may run on.
int Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L));
}

} // namespace

const char *ThreadSpinCountFor(int othersRunning, int cores) {
    if (othersRunning < 0)
        return BusySpinCount;
    return 4 * othersRunning <= cores ? QuietSpinCount : BusySpinCount;
}

void ChooseThreadWaiting(char **argv) {
    if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr)
        return;
    // Set before the exec, so the program run again finds it and goes on.
    if (setenv("GOMP_SPINCOUNT", ThreadSpinCountFor(OthersRunning(), Cores()), 0) != 0)
        return;
    execv("/proc/self/exe", argv);
}
