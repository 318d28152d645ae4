#pragma once

#include "graph/surface/GraphicsWindow.h"
#include "kernel/commands/CommandProcessor.h"

class ScreenDevice;

// The screen's command processor: attaches the screen device to the screen window at start-up and
// answers "set mode".
class ScreenProcessor : public CommandProcessor {
public:
    explicit ScreenProcessor(ScreenDevice &screen) : screen_(screen) {}

    void Initialise(int argc, char **argv) override;
    const char *Name() override { return "Screen"; }
    int SetCommand(Command &command, InputStack &input, Console &console) override;

private:
    ScreenDevice &screen_;
};

// The screen window: the surface drawn through the screen device (the window device, registered by
// the program's assembly before start-up), carrying the "Screen" processor.
class ScreenDevice : public GraphicsWindow {
public:
    ScreenDevice() : processor_(*this) {}

    ScreenProcessor &Processor() { return processor_; }
    void RegisterScreenDevice(GraphicsDevice &device) { screenDevice_ = &device; }
    GraphicsDevice *ScreenDeviceOf() const { return screenDevice_; }
    // Whether a screen device is registered.
    bool Available() const { return screenDevice_ != nullptr; }

private:
    ScreenProcessor processor_;
    GraphicsDevice *screenDevice_ = nullptr;
};
