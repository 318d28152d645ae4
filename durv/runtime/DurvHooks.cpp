/*
 * Holds the program's one hook table, empty until owners fill it.
 */
#include "durv/runtime/DurvHooks.h"

DurvHooks &TheDurvHooks() {
    static DurvHooks hooks;
    return hooks;
}
