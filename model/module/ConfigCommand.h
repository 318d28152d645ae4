#pragma once

class Command;
class Console;

// "config": switches facilities on for the rest of the run, one keyword after another to the end
// of the line (kernel/ConfigFlags.h).
void ConfigCommand(Command &command, Console &console);
