// grn3d whose ball store is re-sorted in the cell grid's order at every step ("every" as the first
// argument) or never re-sorted at all ("never"), not even in slabs for the threaded pass; without either,
// grn3d as it is. For the tests that nothing a run prints or saves depends on the store's order.

#include "apps/ProgramAssembly.h"
#include "kernel/app/ProgramEntry.h"
#include "model/hotpath/BallStoreOrder.h"

#include <cstring>

int main(int argc, char **argv) {
    if (argc > 1 && (std::strcmp(argv[1], "every") == 0 || std::strcmp(argv[1], "never") == 0)) {
        BallStoreOrder::Instance().SetInterval(std::strcmp(argv[1], "every") == 0 ? 1 : 0);
        BallStoreOrder::Instance().SetSlabs(false);
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    AssembleGrn3d();
    ProgramEntry(argc, argv);
}
