#pragma once

#include <initializer_list>

class Kernel;
class UserClass;

// Build the program-wide objects of each program and register its modules and processors, in
// the order that every broadcast follows: the console, the input stack over it, the command
// object, the application; then ModelModule, the DURV, table and history processors, the view
// list, the device manager, the GUI manager, the model heap's module, the range processor, the
// registry chain and the screen's processor. Each answers the application. The user classes are
// registered first, one prototype each, in the order given: the delivered programs have none.
Kernel &AssembleGrn3d(std::initializer_list<UserClass *> userClasses = {});
Kernel &AssembleGrn2d(std::initializer_list<UserClass *> userClasses = {});

// The live window layer, when a display is present; without one nothing is made and the programs
// run with their text terminal. The programs call it; tests keep their own layer.
void StartWindowLayer();
