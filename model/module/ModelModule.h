#pragma once

#include "kernel/commands/CommandProcessor.h"

#include <cstdint>

// The mechanics command processor, first in registration order so that a command word is offered
// to it before any other processor. It owns the model's commands, its part of "set" and "print",
// and the model's section of the save file.
class ModelModule : public CommandProcessor {
public:
    const char *Name() override { return "GRN"; }
    void Reset() override;
    int ProcessCommand(Command &command, InputStack &input, Console &console) override;
    int SetCommand(Command &command, InputStack &input, Console &console) override;
    int PrintCommand(Command &command, InputStack &input, Console &console) override;
    void ListSettings(Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Relink() override;
    // Finishes the conversion of the old walls of an early file.
    void AfterRestore(Console &console) override;
};

// "trace": "energy" on/off groups to the end of the line; while on, the cycle keeps the energy
// accounts.
void TraceCommand(Command &command);
// "moo": "zero" raises on the master of a process group, "one" on process 1, "all" everywhere.
void ErrorTestCommand(Command &command, bool master, int32_t process);
