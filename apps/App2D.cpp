/*
 * Gives the two-dimensional program its own identity, class id and user executable name, and
 * leaves the work of registration to the helpers inherited from App3D.
 */
#include "apps/App2D.h"

#include "kernel/app/ProgramIdentity.h"
#include "kernel/automation/ServerRegistration.h"

namespace {

const char *const ClassId2D = "{6F1C3A52-8B0D-4E7A-9C21-3D5E7B9A1F20}";

} // namespace

void App2D::Initialise(int argc, char **argv) {
    // The identity is set before the kernel initialises, and the call below goes straight to
    // Kernel, because App3D::Initialise would replace it with that of the three-dimensional
    // program.
    SetProgramIdentity(2, 0x04526DCA, "Two");
    Kernel::Initialise(argc, argv);
}

int App2D::RegisterServer(Console *) { return Register(Registration(ClassId2D, "GRN2D")); }

int App2D::UnregisterServer(Console *) { return Unregister(Registration(ClassId2D, "GRN2D")); }

const char *App2D::UserExeName() { return "GRN2DUSER.EXE"; }
