#pragma once

// The program's entry, once the assembly function has built the program-wide objects: takes at
// most 20 argument words, then initialise, automation start, run, automation stop and shut-down
// of the application. Never returns.
[[noreturn]] void ProgramEntry(int argc, char **argv);
