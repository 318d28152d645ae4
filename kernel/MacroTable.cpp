/*
 * Finds a macro by its name and empties the table; while the safe-conversion flag is set, Lookup
 * answers null for every token.
 */
#include "kernel/MacroTable.h"

const String *MacroTable::Lookup(const String &token) const {
    if (token.IsEmpty() || safeConversion_)
        return nullptr;
    const auto found = macros_.find(token);
    return found == macros_.end() ? nullptr : &found->second;
}

void MacroTable::Clear() {
    macros_.clear();
    safeConversion_ = 0;
}
