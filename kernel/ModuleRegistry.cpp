/*
 * Builds the one shared registry on first use, so that static initialisers can already reach it.
 */
#include "kernel/ModuleRegistry.h"

ModuleRegistry &ModuleRegistry::Instance() {
    static ModuleRegistry registry;
    return registry;
}
