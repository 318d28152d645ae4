#pragma once

#include "graph/style/Color.h"
#include "kernel/core/String.h"

class Window;

// A modal box titled "Message" with the text and OK, owned by the owner's native window (none: the
// main frame).
void ShowMessage(const String &text, Window *owner);
// Runs the program's colour palette for the colour, owned by the owner (none: the MDI client); on
// OK the colour is replaced and the answer is true.
bool ChooseColor(Color &color, Window *owner);
