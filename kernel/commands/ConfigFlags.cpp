/*
 * Holds the storage for three program-wide facility switches, each starting at 0.
 */
#include "kernel/commands/ConfigFlags.h"

std::uint8_t UdmMode = 0;
std::uint8_t UwcMode = 0;
std::uint8_t FluidMode = 0;
