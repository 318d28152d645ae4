#pragma once

#include <cstdint>

// The facilities the model's "config" command switches on for the rest of the run: 0 at start-up
// and never cleared by a reset ("new" and restore keep them).
extern std::uint8_t UdmMode;   // user-defined contact models: "model load" needs it
extern std::uint8_t UwcMode;   // user-written code classes
extern std::uint8_t FluidMode; // the fluid model
