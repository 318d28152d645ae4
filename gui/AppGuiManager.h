#pragma once

#include "kernel/commands/CommandProcessor.h"

// The GUI manager. Until the GUI exists the console keeps its text terminal.
class AppGuiManager : public CommandProcessor {
public:
    const char *Name() override { return "GUI"; }
};
