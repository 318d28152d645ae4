#pragma once

#include "kernel/core/String.h"
#include "platform/ui/Messages.h"

// A toolkit copy of one of the layer's control classes: named "TavrinClass" + suffix, served by the
// toolkit's WindowProc (so the window keeps its object like a toolkit window) and chaining to the
// layer's procedure for what the toolkit does not use.
struct ControlClass {
    String name;
    ui::WindowProc nativeProc = nullptr;
};

// Each registers its copy on first use on the current layer; a failure raises WinExcept with the
// module named.
const ControlClass &RegisterButtonClass();
const ControlClass &RegisterStaticClass();
const ControlClass &RegisterScrollBarClass();

// The layer's class itself, with its procedure, for controls made on it directly (no copy).
ControlClass NativeControlClass(const char *nativeName, const char *module);
