// grn3d whose ball store is re-sorted at every step ("every" as the first argument) or never ("never"),
// for the test that nothing a run prints or saves depends on the store's order.

#include "apps/ProgramAssembly.h"
#include "kernel/app/ProgramEntry.h"
#include "model/hotpath/BallStoreOrder.h"

#include <cstring>

int main(int argc, char **argv) {
    if (argc > 1 && (std::strcmp(argv[1], "every") == 0 || std::strcmp(argv[1], "never") == 0)) {
        BallStoreOrder::Instance().SetInterval(std::strcmp(argv[1], "every") == 0 ? 1 : 0);
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    AssembleGrn3d();
    ProgramEntry(argc, argv);
}
