/*
 * Keeps the modules in one program-wide list, reached through Instance, and casts the base
 * registry's entries back to Module.
 */
#pragma once

#include "kernel/commands/Module.h"
#include "kernel/core/Registry.h"

// Every module, in registration order.
class ModuleRegistry : public Registry {
public:
    static ModuleRegistry &Instance();
    Module *At(std::uint32_t index) const { return static_cast<Module *>(Registry::At(index)); }

private:
    ModuleRegistry() = default;
};
