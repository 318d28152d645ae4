#pragma once

#include "kernel/commands/Module.h"
#include "kernel/core/Registry.h"

class Command;
class Console;
class File;
class InputStack;

// A module that adds commands, "set"/"print"/"parallel" keywords, a settings listing, an
// after-command hook and a save-file section. The command operations answer a ReaderCode:
// 0 handled and 2 nothing there stop the offer; 3 (not mine) and any other code pass it on.
class CommandProcessor : public Module {
public:
    // The processor's name, also its save-file section name.
    virtual const char *Name() = 0;
    virtual int ProcessCommand(Command &command, InputStack &input, Console &console);
    virtual int SetCommand(Command &command, InputStack &input, Console &console);
    virtual int PrintCommand(Command &command, InputStack &input, Console &console);
    virtual int ParallelCommand(Command &command, InputStack &input, Console &console);
    virtual void ListSettings(Console &console);
    virtual void AfterCommand();
    virtual void Save(File &stream);
    virtual void Restore(File &stream);
    virtual void Relink();
    virtual void AfterRestore(Console &console);
};

// Every processor, in registration order.
class ProcessorRegistry : public Registry {
public:
    static ProcessorRegistry &Instance();
    CommandProcessor *At(std::uint32_t index) const {
        return static_cast<CommandProcessor *>(Registry::At(index));
    }

private:
    ProcessorRegistry() = default;
};

// Appends the processor to the module registry and then to the processor registry.
void RegisterProcessor(CommandProcessor &processor);
