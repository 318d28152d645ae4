// grn3d whose ball store is re-sorted in the cell grid's order at every step ("every" as the first
// argument), kept in slabs for the threaded pass ("slabs") or never re-sorted ("never"); without either,
// grn3d as it is. For the tests that nothing a run prints or saves depends on the store's order, and for
// measuring the orders.

#include "apps/ProgramAssembly.h"
#include "kernel/app/ProgramEntry.h"
#include "model/hotpath/BallStoreOrder.h"

#include <cstring>

int main(int argc, char **argv) {
    const bool every = argc > 1 && std::strcmp(argv[1], "every") == 0;
    const bool slabs = argc > 1 && std::strcmp(argv[1], "slabs") == 0;
    if (every || slabs || (argc > 1 && std::strcmp(argv[1], "never") == 0)) {
        BallStoreOrder::Instance().SetInterval(every ? 1 : 0);
        BallStoreOrder::Instance().SetSlabs(slabs);
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    AssembleGrn3d();
    ProgramEntry(argc, argv);
}
