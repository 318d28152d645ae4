#pragma once

#include "kernel/commands/CommandProcessor.h"

// The screen device's command processor. Its settings arrive with the window device.
class ScreenDevice : public CommandProcessor {
public:
    const char *Name() override { return "Screen"; }
};
