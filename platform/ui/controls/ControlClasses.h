#pragma once

#include "platform/ui/WindowTree.h"

#include <vector>

namespace ui {

// The layer's own window classes beside the MDI client, which every desktop registers when it is
// made: the dialog class and the controls, each a name and its procedure.
const std::vector<WindowClass> &BuiltinControlClasses();

} // namespace ui
