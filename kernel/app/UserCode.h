#pragma once

#include "kernel/commands/ConfigFlags.h"

#include <cstdint>

class Command;
class Console;
class File;

// The installed user-code objects: one slot per registered user class, in registry order, sized
// by the registry at first use. Objects are installed by "ucode" or by a restore and deleted at
// every reset of the modules.
class UserCode {
public:
    // "ucode" name: installs an object of the class the name abbreviates.
    static void Install(Command &command, Console &console);
    // Runs the functions that the installed objects attach to the event.
    static void RunCallbacks(int event);
    // Whether any object is installed, whose functions a callback event may run.
    static bool AnyInstalled();
    // The number of installed objects, then each object's record.
    static void Save(File &stream);
    static void Restore(File &stream);
    // Re-links every installed object; answers the registry's count.
    static std::int32_t Relink();
    static void DeleteAll();
    // The 1-based position of the first prototype with the class id; 0 when none.
    static int IndexOf(std::int32_t classId);
    // The user-code mode of the model configuration ("cppuwc").
    static bool ModeOn() { return UwcMode != 0; }
    // A class registered after the table was made gets its slot.
    static void ClassRegistered();
};
