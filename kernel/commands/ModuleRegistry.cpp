/*
 * Creates the one module registry on first use, before a module is added.
 */
#include "kernel/commands/ModuleRegistry.h"

ModuleRegistry &ModuleRegistry::Instance() {
    static ModuleRegistry registry;
    return registry;
}
