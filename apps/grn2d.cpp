/*
 * Starts the window layer, assembles the two-dimensional program and hands it the command line.
 */
#include "apps/ProgramAssembly.h"
#include "kernel/app/ProgramEntry.h"

int main(int argc, char **argv) {
    StartWindowLayer();
    AssembleGrn2d();
    ProgramEntry(argc, argv);
}
