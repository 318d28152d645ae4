#pragma once

class Command;
class Console;

// The "fluid" command: makes the fluid model when none exists (which needs the fluid configuration,
// else "CONFIG FLUID command not specified"), then reads its groups "model", "property", "set",
// "boundary" and "reset". False (not handled) in a program without a fluid model maker. The
// assembly installs it as the model module's handler of the command (SetFluidCommand).
bool CmdFluid(Command &command, Console &console);
