#pragma once

#include "graph/HardcopyBase.h"

// The device manager. Its settings arrive with the output devices.
class DeviceManager : public HardcopyBase {};
