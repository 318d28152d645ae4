/*
 * Refuses the fluid command with an error until the fluid facility is configured, and otherwise
 * answers false to leave the line unhandled.
 */
#include "model/module/FluidCommand.h"

#include "kernel/commands/ConfigFlags.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

namespace {
const ModelErrorMessage FluidNotConfigured("CONFIG FLUID command not specified");
} // namespace

const Message &FluidNotConfiguredText() { return FluidNotConfigured; }

bool CmdFluid(Command &, Console &) {
    if (FluidMode == 0)
        throw TVRExcept(FluidNotConfigured.Text());
    return false;
}
