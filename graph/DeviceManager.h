#pragma once

#include "kernel/commands/CommandProcessor.h"

// The device manager. Its settings arrive with the output devices.
class DeviceManager : public CommandProcessor {
public:
    const char *Name() override { return "DeviceManager"; }
};
