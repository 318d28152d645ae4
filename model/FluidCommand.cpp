/*
 * Raises an error for the fluid command while FluidMode is 0 and otherwise answers false, leaving
 * the command unread; the same message is available to other callers.
 */
#include "model/FluidCommand.h"

#include "kernel/ConfigFlags.h"
#include "kernel/Message.h"
#include "kernel/TVRExcept.h"

namespace {
const ModelErrorMessage FluidNotConfigured("CONFIG FLUID command not specified");
} // namespace

const Message &FluidNotConfiguredText() { return FluidNotConfigured; }

bool CmdFluid(Command &, Console &) {
    if (FluidMode == 0)
        throw TVRExcept(FluidNotConfigured.Text());
    return false;
}
