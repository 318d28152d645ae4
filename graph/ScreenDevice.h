#pragma once

#include "graph/surface/GraphicsWindow.h"
#include "kernel/commands/CommandProcessor.h"

// The screen device's command processor. Its settings arrive with the window device.
class ScreenProcessor : public CommandProcessor {
public:
    const char *Name() override { return "Screen"; }
};

// The screen window: the surface drawn through the window device, carrying the "Screen" processor.
class ScreenDevice : public GraphicsWindow {
public:
    ScreenProcessor &Processor() { return processor_; }

private:
    ScreenProcessor processor_;
};
