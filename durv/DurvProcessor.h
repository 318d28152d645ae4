#pragma once

#include <cstdint>

#include "kernel/commands/CommandProcessor.h"

class DurvValue;
class Symbol;

// The command processor of the DURV language: "define", running a function named as a command,
// the "set" keywords "durvcall" and symbol assignment, the DURV listings of "print", and the DURV
// data as the save-file section "DURV".
class DurvProcessor : public CommandProcessor {
public:
    DurvProcessor();
    ~DurvProcessor() override;

    // The program's DURV processor, null before one is built.
    static DurvProcessor *Instance();

    // Turns the saved list index held by an object pointer into the object; false when it cannot.
    virtual bool ResolveObject(DurvValue &value);
    // The name of a pointer kind: "Memory" for memory pointers, empty for others.
    virtual const char *ObjectTypeName(int32_t kind);

    void Initialise(int argc, char **argv) override;
    int Shutdown() override { return 0; }
    void Reset() override;
    const char *Name() override { return "DURV"; }
    int ProcessCommand(Command &command, InputStack &input, Console &console) override;
    int SetCommand(Command &command, InputStack &input, Console &console) override;
    int PrintCommand(Command &command, InputStack &input, Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Relink() override;

private:
    void SetDurvcall(Command &command, Console &console);
    void SetSymbol(Symbol &symbol, Command &command);
};

// The program's processor's ObjectTypeName ("Memory" and empty without a processor).
const char *DurvObjectTypeName(int32_t kind);

// The run-time checking flag: the third option byte of the DURV data.
bool DurvRunTimeChecking();
