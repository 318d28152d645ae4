#pragma once

#include "kernel/commands/ConfigFlags.h"

#include <cstdint>

class File;

// The registry of installed user-code objects. No user class is registered in this program, so
// none is ever installed: a save holds only the count 0, and a file that lists objects cannot be
// read back.
class UserCode {
public:
    // Deletes every installed user-code object; done after every reset of the modules.
    static void DeleteAll() {}
    // The number of installed objects, then each object's record.
    static void Save(File &stream);
    static void Restore(File &stream);
    // Re-links every installed object; answers the registry's count.
    static std::int32_t Relink() { return 0; }
    // The user-code mode of the model configuration ("cppuwc").
    static bool ModeOn() { return UwcMode != 0; }
};
