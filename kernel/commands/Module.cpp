/*
 * Gives modules empty start-up and reset steps and a shut-down that asks for no exit code.
 */
#include "kernel/commands/Module.h"

#include "kernel/commands/ModuleRegistry.h"

void Module::Initialise(int, char **) {}

int Module::Shutdown() { return 0; }

void Module::Reset() {}

void RegisterModule(Module &module) { ModuleRegistry::Instance().Add(&module); }
