#include "apps/ProgramAssembly.h"
#include "kernel/app/ProgramEntry.h"

#include <cstdlib>

namespace {

// The cycle's worker threads wait between the passes' tasks. The OpenMP run time reads how they wait
// once, before main, and by default spins for milliseconds: on a machine whose cores are all busy the
// spinning takes the time the working threads need. Unless the user chose a policy, they sleep. This
// runs before any library's initialisation.
void WaitPassively(int, char **, char **) {
    if (std::getenv("OMP_WAIT_POLICY") == nullptr && std::getenv("GOMP_SPINCOUNT") == nullptr)
        setenv("OMP_WAIT_POLICY", "PASSIVE", 0);
}

[[gnu::section(".preinit_array"), gnu::used]] void (*const waitPassively)(int, char **,
                                                                          char **) = WaitPassively;

} // namespace

int main(int argc, char **argv) {
    StartWindowLayer();
    AssembleGrn3d();
    ProgramEntry(argc, argv);
}
