#include "apps/App3D.h"

#include "kernel/app/ProgramIdentity.h"

void App3D::Initialise(int argc, char **argv) {
    SetProgramIdentity(3, 0x04E8BAC9, "Three");
    Kernel::Initialise(argc, argv);
}

void App3D::StartAutomation() {}

void App3D::StopAutomation() {}

int App3D::RegisterServer(Console *) { return 0; }

int App3D::UnregisterServer(Console *) { return 0; }

void App3D::NewModel() { Kernel::NewModel(); }

const char *App3D::UserExeName() { return "GRN3DUSER.EXE"; }
