#pragma once

class Kernel;

// Build the program-wide objects of each program and register its modules and processors, in
// the order that every broadcast follows: the console, the input stack over it, the command
// object, the application; then ModelModule, the DURV, table and history processors, the view
// list, the device manager, the GUI manager, the model heap's module, the range processor, the
// registry chain and the screen's processor. Each answers the application.
Kernel &AssembleGrn3d();
Kernel &AssembleGrn2d();
