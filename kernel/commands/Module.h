#pragma once

// Takes part in the program's life: start-up (with the program arguments), model reset and
// shut-down. Modules are registered by the program's assembly function, in the order that every
// broadcast follows.
class Module {
public:
    virtual void Initialise(int argc, char **argv);
    // Answers the exit code this module asks for; 0 for none.
    virtual int Shutdown();
    virtual void Reset();
    virtual ~Module() = default;
};

// Appends the module to the module registry.
void RegisterModule(Module &module);
