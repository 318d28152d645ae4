#include "apps/ProgramAssembly.h"
#include "kernel/ProgramEntry.h"

int main(int argc, char **argv) {
    AssembleGrn3d();
    ProgramEntry(argc, argv);
}
