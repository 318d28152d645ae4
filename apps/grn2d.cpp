#include "apps/ProgramAssembly.h"
#include "kernel/ProgramEntry.h"

int main(int argc, char **argv) {
    AssembleGrn2d();
    ProgramEntry(argc, argv);
}
