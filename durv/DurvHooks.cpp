/*
 * Holds the program's single set of hooks, built on first use.
 */
#include "durv/DurvHooks.h"

DurvHooks &TheDurvHooks() {
    static DurvHooks hooks;
    return hooks;
}
