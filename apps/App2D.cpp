#include "apps/App2D.h"

#include "kernel/app/ProgramIdentity.h"

void App2D::Initialise(int argc, char **argv) {
    SetProgramIdentity(2, 0x04526DCA, "Two");
    Kernel::Initialise(argc, argv);
}

const char *App2D::UserExeName() { return "GRN2DUSER.EXE"; }
