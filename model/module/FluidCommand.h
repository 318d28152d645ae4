#pragma once

class Command;
class Console;
class Message;

// The "fluid" command: makes the fluid model when none exists (which needs the fluid configuration,
// else "CONFIG FLUID command not specified"), then reads its groups "model", "property", "set",
// "boundary" and "reset". False (not handled) in a program without a fluid coupling.
bool CmdFluid(Command &command, Console &console);

// "CONFIG FLUID command not specified".
const Message &FluidNotConfiguredText();
