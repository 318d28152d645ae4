#pragma once

#include "kernel/app/Kernel.h"

// The application object of grn3d: the kernel with the identity of the three-dimensional program.
class App3D : public Kernel {
public:
    using Kernel::Kernel;

    void Initialise(int argc, char **argv) override;
    // The automation server comes with its own subsystem; until then there is none to start.
    void StartAutomation() override;
    void StopAutomation() override;
    int RegisterServer(Console *console) override;
    int UnregisterServer(Console *console) override;
    void NewModel() override;
    const char *UserExeName() override;
};
