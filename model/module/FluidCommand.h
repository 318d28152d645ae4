#pragma once

class Command;
class Console;
class Message;

// The "fluid" command as the fluid coupling offers it. Without the fluid configuration it raises
// "CONFIG FLUID command not specified"; with it, the command belongs to the fluid coupling, which
// is not built yet: the answer is false (not handled).
bool CmdFluid(Command &command, Console &console);

// "CONFIG FLUID command not specified".
const Message &FluidNotConfiguredText();
