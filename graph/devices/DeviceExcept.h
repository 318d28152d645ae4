#pragma once

#include "kernel/core/TVRExcept.h"

// A device could not be set up (printer or font selection); carries its text like every TVRExcept.
class DeviceExcept : public TVRExcept {
public:
    using TVRExcept::TVRExcept;
};
