#pragma once

#include "apps/App3D.h"

// The application object of grn2d: App3D with the identity of the two-dimensional program.
class App2D : public App3D {
public:
    using App3D::App3D;

    void Initialise(int argc, char **argv) override;
    int RegisterServer(Console *console) override;
    int UnregisterServer(Console *console) override;
    const char *UserExeName() override;
};
