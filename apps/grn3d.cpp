/*
 * Settles how threads wait, which may run the program again, then assembles and enters the
 * three-dimensional program.
 */
#include "apps/ProgramAssembly.h"
#include "apps/ThreadWaiting.h"
#include "kernel/app/ProgramEntry.h"

int main(int argc, char **argv) {
    ChooseThreadWaiting(argv);
    StartWindowLayer();
    AssembleGrn3d();
    ProgramEntry(argc, argv);
}
