#pragma once

#include "graph/HardcopyBase.h"

// The program's device manager; the GUI gives it real view windows.
class DeviceManager : public HardcopyBase {};
